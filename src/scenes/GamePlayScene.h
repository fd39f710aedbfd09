#pragma once
// The square-board scene "GamePlay" (level mode, or time mode when the menu hands it
// over) and every template it uses.

namespace scenes {

/// Registers the scene and its templates (cells, block child, shatter effect, pieces)
/// with the current world.
void RegisterGamePlayScene();

}  // namespace scenes
