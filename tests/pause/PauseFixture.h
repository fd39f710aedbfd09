#pragma once
// The square board with its pause panel: real clicks on the HUD's and the panel's
// buttons, found by object name.
#include <string>

#include "level_goals/LevelFixture.h"
#include "platform/Physics.h"

namespace pause_test {

using namespace level_test;

class PauseTest : public LevelTest {
public:
    /// Presses and releases pointer `id` on the centre of the shown object `name`.
    bool ClickObject(const std::string& name, int id = 0) {
        engine::GameObject* g = W().findObject(name);
        if (!g || !g->activeInHierarchy()) return false;
        engine::Vec2 at = g->getComponent<engine::UIRect>()->screenRect().center();
        W().input().pointerDown(at, id);
        Step();
        W().input().pointerUp(at, id);
        Step();
        return true;
    }

    bool PauseOpen() { return IsOpen("pausePanel"); }
    bool Pickable(int slot) {
        auto* c = Piece(slot)->gameObject()->getComponent<engine::Collider2D>();
        return c && c->enabled;
    }
    int CountCells(TilesID id) {
        int n = 0;
        for (auto& column : gm->boardMatrix)
            for (Tiles* t : column) n += t && t->tilesID == id;
        return n;
    }
};

}  // namespace pause_test
