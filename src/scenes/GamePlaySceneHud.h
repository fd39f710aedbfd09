#pragma once
// The level-mode parts of the square board's HUD: the goal slots, the level-target and
// victory pop-ups, and the items that fly from the board to the goals.
namespace engine {
class Transform;
}
namespace Puzzle::Block::GameManager {
class GameManager;
}
namespace Puzzle::Block::GameUIManager {
class GameplayUI;
}

namespace scenes::gameplay {

/// The two goal plates either side of the level score plate (under `levelUi`), the
/// goal icon list, and the goal positions the controller flies items to.
void BuildLevelGoals(Puzzle::Block::GameManager::GameManager& gm, Puzzle::Block::GameUIManager::GameplayUI& ui,
                     engine::Transform& levelUi);

/// The level-target and victory pop-ups on their own canvas above the game.
void BuildLevelPopUps(Puzzle::Block::GameUIManager::GameplayUI& ui);

/// The flying heart, bell and clock (with their trails) and the burst where they land.
void RegisterFlyingItemTemplates();

}  // namespace scenes::gameplay
