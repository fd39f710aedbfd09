#pragma once
// The square board's HUD beyond the score plates: the goal slots, the pause button and
// panel, the level-target and victory pop-ups, and the items that fly to the goals.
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

/// The pause button in the HUD's top-left corner (on the panel holding `levelModeUIPanel`),
/// and the pause panel, level-target and victory pop-ups on their own canvas above the game.
void BuildLevelPopUps(Puzzle::Block::GameUIManager::GameplayUI& ui);

/// The flying heart, bell and clock (with their trails) and the burst where they land.
void RegisterFlyingItemTemplates();

}  // namespace scenes::gameplay
