#pragma once
// Constants of the square-board controller, kept apart so that code which only needs
// the numbers does not pull in the controller.

namespace Puzzle::Block::GameManager {

/// Templates in the square board's full piece catalogue. Draws use the catalogue's
/// actual length, not this number.
inline constexpr int TOTAL_CLASSIC_BLOCK_NUMBER = 16;

/// Seconds of a time-mode game, and the cap of its clock.
inline constexpr int TOTAL_TIME_PLAY = 180;

}  // namespace Puzzle::Block::GameManager
