#pragma once
// The square board's piece catalogue: sixteen shapes, in the order the spawner relies
// on. 0 and 1 open a game, 0..6 are all that is offered before the medium score, 0 is
// the replace skill's piece, 5 fills a 2 x 2 hole and 8 covers the cell it is dropped on
// and its four neighbours.
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"

namespace scenes {

/// Spacing of the level board's cells in world units; piece cells are laid out at it,
/// so a lifted piece (scale 1) lines up with the board.
inline constexpr float kCellSpacing = 2.2f * 0.41666666f;
/// A dealt piece's scale in its slot.
inline constexpr float kPieceSlotScale = 0.45f;

using CellOffsets = std::vector<std::pair<int, int>>;

struct PieceShape {
    std::string name;
    CellOffsets cells;  // cells[0] is (0, 0)
};

/// The catalogue in spawn order.
const std::vector<PieceShape>& PieceCatalogue();
/// Template name of catalogue entry `index` ("Piece_00" ...).
std::string PieceTemplateName(int index);
/// Builds a piece object with one child per offset (the first becomes child 0 at the
/// piece origin), a collision box around the shape and the slot scale.
engine::GameObject* BuildPiece(const std::string& name, const CellOffsets& cells, engine::Transform* parent);
/// Registers the sixteen piece templates and the magic sparkle with the world.
void RegisterPieceTemplates();

}  // namespace scenes
