// Operations the board calls whose full behaviour comes with the level goals, the
// special items, the skills and the end of the game. Until then each does the least the
// board needs to keep playing.
#include <algorithm>

#include "board/GameManager.h"
#include "board/TetrisBlock.h"
#include "board/Tiles.h"
#include "platform/Animation.h"
#include "platform/ObjectPool.h"
#include "platform/World.h"

using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Tiles::Tiles;

namespace Puzzle::Block::GameManager {


void GameManager::RocketItemExplode(TilesID, Tiles*) {}
void GameManager::DestroyRocketListBlock() { rocketDestroyList.clear(); }
void GameManager::RandomRocketItem() {
    // A placement that cleared a line gets no rocket.
    if (isDestroyLine) isDestroyLine = false;
}
void GameManager::RandomTimeItem() {}
void GameManager::RandomBombItem() {}

void GameManager::InstantiateCountDownBell(Tiles*) {}
void GameManager::DecreaseBellCountDown() {}
void GameManager::DecreaseBombCountDown() {}
void GameManager::RemoveBellAfterDestroy(int) {}
void GameManager::RemoveBombAfterDestroy(int) {}


void GameManager::IncreaseEnergy(int energy, engine::Vec2) {
    int slot = GetSkillTarget();
    if (slot >= 0 && slot < int(energyCount.size())) energyCount[size_t(slot)] += energy;
}

void GameManager::TurnOffAllSkill() {
    isUsingWoodenSkill = false;
    isUsingSameColor = false;
    engine::ObjectPool& pool = engine::world().pool();
    if (engine::GameObject* fx = tempAxe.get()) pool.giveBack(fx);
    if (engine::GameObject* fx = tempSelectSkillFx.get()) pool.giveBack(fx);
    UndoSkillHighlight(true);
    tilesToDestroy.clear();
}

void GameManager::UndoSkillHighlight(bool restoreLook) {
    for (Tiles* t : tilesToDestroy) {
        if (restoreLook) {
            if (t->tilesID == TilesID::LAVA_STONE) t->ResetBreakEffectLava();
            else if (t->tilesID != TilesID::EMPTY && size_t(t->currentColor) < listBlockColor.size())
                t->SetBlockSprite(listBlockColor[size_t(t->currentColor)]);
            else if (t->tilesID == TilesID::EMPTY)
                if (auto* bg = t->CellRenderer()) bg->color = engine::Color::white();
        }
        if (auto* a = t->BlockAnimation()) a->stop();
        if (engine::GameObject* b = t->BlockChild()) b->transform().localScale = {1, 1};
    }
}

void GameManager::MagicBlockEffect(const std::vector<Tiles*>&, int spawnPos) {
    // The drop itself comes with the magic block; the slot is refilled meanwhile.
    totalMagicBlock = std::max(0, totalMagicBlock - 1);
    SpawnNewRandomBlock(spawnPos);
}

engine::Task GameManager::TimeModeCouroutine() { co_return; }

}  // namespace Puzzle::Block::GameManager
