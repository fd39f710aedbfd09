// What the pause panel shows, and the HUD's pause button beside the level goals.
#include <string>

#include "support/DrawListQueries.h"

#include "PauseFixture.h"

namespace pause_test {

namespace {
std::string Shot(const char* name) { return std::string(FC_BINARY_DIR) + "/" + name; }

using draw_query::Count;
using draw_query::HasText;
}  // namespace

TEST_F(PauseTest, PausePanelLooksFinished) {
    OpenToPlay({Level(300, 3, 0, 0, {"GREEN", 12}, {"BLUE", 0})});
    const engine::DrawList& hud = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("pause_hud.png")));
    EXPECT_EQ(Count(hud, "icon_pause"), 1);
    // The corner button stays clear of the goal plate beside it.
    engine::Rect button = W().findObject("PauseButton")->getComponent<engine::UIRect>()->screenRect();
    engine::Rect goal = W().findObject("GoalOne")->getComponent<engine::UIRect>()->screenRect();
    // Compares the button's right edge with the plate's left edge; edges that merely touch already
    // fail.
    EXPECT_LT(button.x + button.w, goal.x);

    // The click reports false if the button is missing or hidden, which ends the test before the
    // panel is examined.
    ASSERT_TRUE(ClickObject("PauseButton"));
    // Game time stands still while paused, but the opening runs in real time, so these steps still
    // finish it.
    Step(30);  // the opening animation
    const engine::DrawList& panel = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("pause_panel.png")));
    EXPECT_TRUE(HasText(panel, "LEVEL 1"));
    for (const char* caption : {"RESUME", "REPLAY", "MENU", "MUSIC", "SOUND"}) EXPECT_TRUE(HasText(panel, caption));
    // Exactly one of each, so an icon that is missing or drawn twice fails. The plain music and
    // sound icons also show that both switches start on, so the clicks below turn them off.
    for (const char* icon : {"icon_play", "icon_replay", "icon_home", "icon_music", "icon_sfx"})
        EXPECT_EQ(Count(panel, icon), 1) << icon;
    EXPECT_EQ(Count(panel, "ribbon"), 1);

    ASSERT_TRUE(ClickObject("MusicButton"));
    ASSERT_TRUE(ClickObject("SFSXButton"));
    Step(10);
    const engine::DrawList& off = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("pause_panel_switches_off.png")));
    EXPECT_EQ(Count(off, "icon_music_off"), 1);
    EXPECT_EQ(Count(off, "icon_sfx_off"), 1);
}

}  // namespace pause_test
