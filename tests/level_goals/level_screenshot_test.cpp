// What level mode shows: the goals beside the score, the target pop-up, a heart flying
// to its goal with its trail, and the victory pop-up with its stars.
#include <string>

#include "support/DrawListQueries.h"

#include "LevelFixture.h"

namespace level_test {

namespace {
std::string Shot(const char* name) { return std::string(FC_BINARY_DIR) + "/" + name; }

using draw_query::Count;
using draw_query::HasText;
}  // namespace

TEST_F(LevelTest, LevelScreensLookFinished) {
    OpenLevels({Level(40, 3, 0, 0, {"GREEN", 9}, {"BLUE", 0},
                      {{2, 4, "NORMAL_BLOCK", "GREEN"}, {7, 4, "NORMAL_BLOCK", "GREEN"}, {4, 8, "LAVA_STONE", "X"}}),
                Plain()});
    Step(30);  // the pop-up's opening animation
    const engine::DrawList& popUp = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("level_target_popup.png")));
    EXPECT_TRUE(HasText(popUp, "LEVEL 1"));
    EXPECT_TRUE(HasText(popUp, "SCORE : 40"));
    EXPECT_EQ(Count(popUp, "ribbon"), 1);

    ASSERT_TRUE(Click("ClosePopUpTarget"));
    Settle();
    const engine::DrawList& hud = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("level_hud_goals.png")));
    EXPECT_EQ(Count(hud, "heart"), 1);
    EXPECT_EQ(Count(hud, "green_"), 1 + 2);  // the goal icon and the two laid blocks
    EXPECT_TRUE(HasText(hud, "<color=red>0</color>/40"));

    // A row with a heart and four green blocks clears; the heart flies to its goal.
    const BlockColorID row[] = {BlockColorID::GREEN, BlockColorID::RED, BlockColorID::GREEN, BlockColorID::YELLOW,
                                BlockColorID::GREEN, BlockColorID::BLUE, BlockColorID::GREEN, BlockColorID::ORANGE,
                                BlockColorID::VIOLET};
    for (int c = 1; c < 10; ++c) Tile(c, 1)->GenerateBlock(TilesID::NORMAL_BLOCK, row[c - 1]);
    DropOne(0, 1, BlockColorID::RED, "heart_");
    ASSERT_TRUE(RunUntil([this] {
        engine::GameObject* f = W().findObject("FlyingHeart");
        return f && f->activeInHierarchy() && f->transform().position().y > 4.f;
    }, 3));
    const engine::DrawList& flying = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("level_heart_flying.png")));
    EXPECT_GE(Count(flying, "glow"), 8) << "the trail";
    ASSERT_TRUE(RunUntil([this] { return !W().findObject("FlyingHeart"); }, 3));
    Settle();
    EXPECT_EQ(Ui().achivementOneText->text, "2");
    EXPECT_EQ(Ui().achivementTwoText->text, "5");

    // Meet both goals and the score: the victory pop-up.
    gm->firstTargetCurrentAmount = 0;
    gm->secondTargetCurrentAmount = 0;
    gm->scoreCount = 39;
    DropOne(5, 5, BlockColorID::RED);
    ASSERT_TRUE(IsOpen("popUpVictory"));
    Step(80);  // the stars have landed
    const engine::DrawList& victory = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("level_victory_popup.png")));
    EXPECT_EQ(Count(victory, "star"), 3);
    EXPECT_TRUE(HasText(victory, "LEVEL COMPLETE!"));
    EXPECT_TRUE(HasText(victory, "40"));
}

}  // namespace level_test
