// Driver state field of the level goals.
#include <nlohmann/json.hpp>

#include "board/GameManager.h"
#include "devtools/ScriptDriver.h"

namespace Puzzle::Test {

using Puzzle::Block::GameManager::GameManager;
using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::ToString;

namespace {
// Writes kind and colour as names, so scripts compare readable words and do not depend on enum
// numbers.
nlohmann::json Slot(Achivement kind, int start, int left, BlockColorID color) {
    return {{"kind", ToString(kind)}, {"start", start}, {"left", left}, {"color", ToString(color)}};
}
}  // namespace

// Replaces the null "goals" placeholder and so must run after addCoreCommands.
void AddLevelDriverFields(ScriptDriver& d) {
    // The two goal slots the controller counts; null outside level mode.
    d.addStateField("goals", [] {
        GameManager* g = GameManager::Instance;
        if (!g || g->isTimeMode) return nlohmann::json(nullptr);
        // Here start is the slot's target amount and left its current amount, so a script can wait
        // for a finished goal with "expect goals.one.left == 0".
        return nlohmann::json{
            {"one", Slot(g->achivementTypeOne, g->firstTargetAmount, g->firstTargetCurrentAmount,
                         g->blockCurrentTargetOneColor)},
            {"two", Slot(g->achivementTypeTwo, g->secondTargetAmount, g->secondTargetCurrentAmount,
                         g->blockCurrentTargetTwoColor)},
        };
    });
}

}  // namespace Puzzle::Test
