#pragma once
// Where the square-board scene puts things, in world units (the camera shows 19.2 units
// of height on the 1080 x 1920 reference screen).
#include "platform/Math.h"
#include "scenes/PieceCatalogue.h"

namespace scenes::gameplay {

/// Width of the cell sprite in the cell's own units; the board panel's scale brings it
/// down to kCellSpacing.
inline constexpr float kCellSpriteSize = 2.2f;
inline constexpr float kBoardPanelScale = 0.41666666f;
inline constexpr float kCameraSize = 9.6f;
inline constexpr engine::Vec2 kBoardCenter{0.f, 2.0f};
/// Both boards cover this width: 10 level cells, or 8 time cells 1.25 times larger.
inline constexpr float kBoardExtent = 10 * kCellSpacing;
inline constexpr float kSlotY = -5.35f;
inline constexpr float kSlotX[3] = {-3.45f, 0.f, 3.45f};
/// Entry points off the right edge, staggered so a fresh set arrives one after another.
inline constexpr float kEntryX[3] = {8.5f, 10.5f, 12.5f};

/// Local position of cell (0, 0) under the board panel for an n x n board whose cells
/// are `cellScale` times the level cell.
inline engine::Vec2 CellOrigin(int n, float cellScale) {
    float local = -float(n - 1) * 0.5f * kCellSpriteSize * cellScale;
    return {local, local};
}

/// The template templates register under (shared with the tests and tools).
void RegisterGamePlayTemplates();
/// The revive, game-over and new-record pop-up templates.
void RegisterGamePlayPopUpTemplates();

}  // namespace scenes::gameplay
