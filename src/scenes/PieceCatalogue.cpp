/*
 * Holds the piece shapes and turns them into world templates. The index into the catalogue ties it
 * together: RegisterPieceTemplates stores a builder for shape i under PieceTemplateName(i), and
 * that builder calls BuildPiece with the shape's offsets. Reordering the list therefore changes
 * which piece a given template name produces. The sparkle laid over magic pieces is registered
 * along with them.
 */
#include "scenes/PieceCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/BlockTetris.h"
#include "board/TetrisBlock.h"
#include "platform/Animation.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/World.h"

using namespace engine;

namespace scenes {

namespace {
// Restarts a looping clip whenever a pooled object comes back into use.
struct PlayOnEnable : Component {
    // Name of the clip to play; whoever adds the component has to set it.
    std::string clip;
    void play() {
        // The Animation is looked up at the time of the call, so the order in which the two
        // components are added does not matter, and an object without one is left alone.
        if (auto* a = gameObject()->getComponent<Animation>()) a->play(clip);
    }
    void OnEnable() override { play(); }
};
}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Offsets are {column, row} counted from child 0, with positive rows towards +y.
const std::vector<PieceShape>& PieceCatalogue() {
    // Child 0 sits near the middle of each shape so that turns keep the piece in place.
    static const std::vector<PieceShape> catalogue = {
        {"Single", {{0, 0}}},
        {"Domino", {{0, 0}, {1, 0}}},
        {"Line3", {{0, 0}, {-1, 0}, {1, 0}}},
        {"Corner3", {{0, 0}, {1, 0}, {0, 1}}},
        {"Line4", {{0, 0}, {-1, 0}, {1, 0}, {2, 0}}},
        {"Square2", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"T4", {{0, 0}, {-1, 0}, {1, 0}, {0, 1}}},
        {"Line5", {{0, 0}, {-2, 0}, {-1, 0}, {1, 0}, {2, 0}}},
        {"Plus5", {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
        {"L4", {{0, 0}, {0, 1}, {0, -1}, {1, -1}}},
        {"S4", {{0, 0}, {-1, 0}, {0, 1}, {1, 1}}},
        {"BigCorner5", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
        {"Square3", {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
        {"Rect2x3", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, -1}, {1, -1}}},
        {"U5", {{0, 0}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}},
        {"BigT5", {{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, -1}}},
    };
    return catalogue;
}

// Pads to two digits, so 5 gives "Piece_05" and 15 gives "Piece_15". Templates exist just for
// indices inside the catalogue.
std::string PieceTemplateName(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Piece_%02d", index);
    return buf;
}

GameObject* BuildPiece(const std::string& name, const CellOffsets& cells, Transform* parent) {
    GameObject* root = world().createObject(name, parent);
    // Children are laid out at full board spacing and the root alone is shrunk, so lifting a piece
    // needs a change of one scale and no change to its cells.
    root->transform().localScale = {kPieceSlotScale, kPieceSlotScale};
    root->addComponent<Puzzle::Block::TertrisBlock::TetrisBlock>();
    // Starting the bounds at 0 is right because cells[0] is (0, 0). An empty list would give a
    // one-cell box with no children.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t k = 0; k < cells.size(); ++k) {
        auto [x, y] = cells[k];
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        // Children are created in the order of the offsets, so child k belongs to cells[k].
        GameObject* cell = root->createChild("Block " + std::to_string(k));
        cell->transform().localPosition = {float(x) * kCellSpacing, float(y) * kCellSpacing};
        auto* sr = cell->addComponent<SpriteRenderer>();
        sr->sprite = "blue_";
        // The sprite fills the whole pitch; the gap seen between blocks is the margin painted into
        // the picture itself.
        sr->size = {kCellSpacing, kCellSpacing};
        sr->sortingLayer = "Gameplay";
        // One above the shadows on the same layer, so a cell's shadow falls behind the
        // neighbouring blocks of its piece too.
        sr->sortingOrder = 2;
        auto* b = cell->addComponent<BlockTetris>();
        // The whole-number offset is kept beside the position, so a cell's place in the shape need
        // not be worked back from scaled coordinates.
        b->positionX = x;
        b->positionY = y;
        // Shown only while the piece is lifted.
        GameObject* shadow = cell->createChild("Shadow");
        // Shifted right and down. As a child of the cell it follows the piece's scale.
        shadow->transform().localPosition = {0.12f * kCellSpacing, -0.28f * kCellSpacing};
        auto* ss = shadow->addComponent<SpriteRenderer>();
        ss->sprite = "glow";
        ss->color = Color{0.02f, 0.0f, 0.08f, 0.6f};
        ss->size = {kCellSpacing * 1.4f, kCellSpacing * 1.4f};
        ss->sortingLayer = "Gameplay";
        ss->sortingOrder = 1;
        shadow->setActive(false);
    }
    // A box a little larger than the shape, so small pieces are easy to take.
    auto* box = root->addComponent<Collider2D>();
    // Line4 spans columns -1 to 2, so its box is 4.5 cells wide and 1.5 high. Its centre is off
    // child 0, hence the offset of half a cell to the right on the next line.
    box->size = {(float(maxX - minX + 1) + 0.5f) * kCellSpacing, (float(maxY - minY + 1) + 0.5f) * kCellSpacing};
    box->offset = {float(minX + maxX) * 0.5f * kCellSpacing, float(minY + maxY) * 0.5f * kCellSpacing};
    box->eventPriority = 1;
    return root;
}

void RegisterPieceTemplates() {
    World& w = world();
    const auto& catalogue = PieceCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const PieceShape& shape = catalogue[i];
        // The shape is captured by value, so the stored builder owns its data. The object is named
        // after the shape ("Block_Line3") while the template goes by number ("Piece_02").
        w.registerTemplate(PieceTemplateName(int(i)), [shape](Transform* parent) {
            return BuildPiece("Block_" + shape.name, shape.cells, parent);
        });
    }

    // The twinkle over each cell of a magic piece.
    w.registerTemplate("MagicSparkle", [](Transform* parent) {
        GameObject* g = world().createObject("MagicSparkle", parent);
        auto* sr = g->addComponent<SpriteRenderer>();
        sr->sprite = "spark";
        sr->size = {kCellSpacing * 0.7f, kCellSpacing * 0.7f};
        sr->sortingLayer = "UI";
        sr->sortingOrder = 5;
        auto* anim = g->addComponent<Animation>();
        anim->addClip("Twinkle", {1.1f, true, false,
                                  [](GameObject& o, float t) {
                                      // Swings between 0 and 1 once per loop and drives size and
                                      // opacity together: scale runs from 0.55 to 1 and alpha from
                                      // 0.45 to 1.
                                      float k = 0.5f + 0.5f * std::sin(t / 1.1f * 6.2831853f);
                                      float s = 0.55f + 0.45f * k;
                                      o.transform().localScale = {s, s};
                                      // A quarter turn per loop. The spark has four points and
                                      // looks the same after 90 degrees, so the jump back to 0 is
                                      // not seen.
                                      o.transform().localRotation = t / 1.1f * 90.f;
                                      // Touches alpha alone and leaves the tint as it was.
                                      if (auto* r = o.getComponent<SpriteRenderer>()) r->color.a = 0.45f + 0.55f * k;
                                  },
                                  [](GameObject& o) { o.transform().localScale = {1, 1}; }});
        g->addComponent<PlayOnEnable>()->clip = "Twinkle";
        return g;
    });
}

}  // namespace scenes
