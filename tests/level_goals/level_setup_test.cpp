// Setting a level up from the catalogue: the goal slots and what the HUD shows of them,
// the difficulty thresholds, the pre-placed cells, the target pop-up with the game
// frozen behind it, and which level is played.
#include <sstream>

#include "LevelFixture.h"
#include "devtools/ScriptDriver.h"

namespace level_test {

namespace {
struct Slot {
    Achivement kind;
    int amount;
    BlockColorID color;  // only read for BLOCK slots
};
}  // namespace

// Slot one holds the first positive goal (heart, bell, lava, block one, block two), slot
// two the last positive one after it. The HUD shows the first two positive goals, so with
// three positives its second goal is not the one counted.
TEST_F(LevelTest, GoalSlotsTakeTheFirstAndTheLastPositiveGoal) {
    struct Case {
        const char* name;
        Target level;
        Slot one, two;
        std::vector<std::string> icons;  // HUD goal icons shown, in slot order
        std::vector<std::string> shown;  // HUD goal numbers: the counted slots
        bool popUp;
    };
    const Case cases[] = {
        {"bell, lava and a block goal", Level(500, 0, 4, 2, {"RED", 6}, {"GREEN", 0}),
         {Achivement::BELL, 4, {}}, {Achivement::BLOCK, 6, BlockColorID::RED}, {"bell", "rock_1"}, {"4", "6"}, true},
        {"two goals of one colour", Level(300, 0, 0, 0, {"RED", 5}, {"RED", 3}),
         {Achivement::BLOCK, 5, BlockColorID::RED}, {Achivement::BLOCK, 3, BlockColorID::RED}, {"red_", "red_"},
         {"5", "3"}, true},
        {"bell and two colours", Level(300, 0, 3, 0, {"GREEN", 12}, {"ORANGE", 8}),
         {Achivement::BELL, 3, {}}, {Achivement::BLOCK, 8, BlockColorID::ORANGE}, {"bell", "green_"}, {"3", "8"},
         true},
        {"one goal", Level(300, 2, 0, 0, {"BLUE", 0}, {"RED", 0}), {Achivement::HEART, 2, {}},
         {Achivement::BLOCK, 0, BlockColorID::BLUE}, {"heart"}, {"2"}, false},
        {"score only", Level(300, 0, 0, 0, {"BLUE", 0}, {"RED", 0}), {Achivement::BLOCK, 0, BlockColorID::BLUE},
         {Achivement::BLOCK, 0, BlockColorID::BLUE}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLevels({c.level});
        EXPECT_EQ(gm->achivementTypeOne, c.one.kind);
        EXPECT_EQ(gm->firstTargetAmount, c.one.amount);
        EXPECT_EQ(gm->firstTargetCurrentAmount, c.one.amount);
        if (c.one.kind == Achivement::BLOCK && c.one.amount > 0) {
            EXPECT_EQ(gm->blockCurrentTargetOneColor, c.one.color);
        }
        EXPECT_EQ(gm->achivementTypeTwo, c.two.kind);
        EXPECT_EQ(gm->secondTargetAmount, c.two.amount);
        EXPECT_EQ(gm->secondTargetCurrentAmount, c.two.amount);
        if (c.two.kind == Achivement::BLOCK && c.two.amount > 0) {
            EXPECT_EQ(gm->blockCurrentTargetTwoColor, c.two.color);
        }

        GameplayUI& ui = Ui();
        const engine::Ref<engine::UIImage> icons[] = {ui.achivementOneImage, ui.achivementTwoImage};
        const engine::Ref<engine::UIText> texts[] = {ui.achivementOneText, ui.achivementTwoText};
        for (size_t i = 0; i < 2; ++i) {
            bool used = i < c.icons.size();
            EXPECT_EQ(ui.achivementPlates[i]->activeSelf(), used) << "slot " << i;
            if (!used) continue;
            EXPECT_EQ(icons[i]->sprite, c.icons[i]);
            EXPECT_EQ(texts[i]->text, c.shown[i]);
        }
        EXPECT_EQ(IsOpen("popUpLevelMode"), c.popUp);
        EXPECT_EQ(W().time().timeScale, c.popUp ? 0.f : 1.f);
    }
}

// Three positive goals are against the file's rules but still play: the counting and the
// display part ways as described above.
TEST_F(LevelTest, ThreePositiveGoalsCountTheLastButShowTheSecond) {
    OpenLevels({Level(400, 3, 2, 0, {"RED", 6}, {"BLUE", 0})});
    EXPECT_EQ(gm->achivementTypeOne, Achivement::HEART);
    EXPECT_EQ(gm->achivementTypeTwo, Achivement::BLOCK);
    EXPECT_EQ(gm->secondTargetCurrentAmount, 6);
    EXPECT_EQ(gm->blockCurrentTargetTwoColor, BlockColorID::RED);
    EXPECT_EQ(Ui().achivementTwoImage->sprite, "bell");
    EXPECT_EQ(Ui().targetTwoImagePopUp->sprite, "bell");
    EXPECT_EQ(Ui().targetTwoText->text, "2");
    // The HUD's numbers come from the counted slots once a count changes.
    Ui().UpdateAchivement();
    EXPECT_EQ(Ui().achivementTwoText->text, "6");
}

// The pop-up names the level and its score target; it opens 0.2 s of real time after the
// second goal is known, with the game frozen until its PLAY button is clicked.
TEST_F(LevelTest, TargetPopUpFreezesTheGameUntilPlayIsClicked) {
    OpenLevels({Plain(), Level(260, 2, 0, 0, {"VIOLET", 7}, {"BLUE", 0})}, 1);
    EXPECT_EQ(Ui().levelCurrentText->text, "LEVEL 2");
    EXPECT_EQ(Ui().scoreTargetText->text, "SCORE : 260");
    EXPECT_EQ(Ui().targetOneImagePopUp->sprite, "heart");
    EXPECT_EQ(Ui().targetOneText->text, "2");
    EXPECT_EQ(Ui().targetTwoImagePopUp->sprite, "violet_");
    EXPECT_EQ(Ui().targetTwoText->text, "7");
    ASSERT_TRUE(IsOpen("popUpLevelMode"));

    // Game time stands still: the dealt pieces do not glide in and no game-time wait ends.
    const double gameTime = W().time().time;
    engine::Vec2 piece = Piece(2)->transform().position();
    Step(120);
    EXPECT_EQ(W().time().timeScale, 0.f);
    EXPECT_EQ(W().time().time, gameTime);
    EXPECT_EQ(Piece(2)->transform().position(), piece);

    gm->isVictory = true;  // closing the pop-up clears it
    ASSERT_TRUE(Click("ClosePopUpTarget"));
    EXPECT_EQ(W().time().timeScale, 1.f);
    EXPECT_FALSE(IsOpen("popUpLevelMode"));
    EXPECT_FALSE(gm->isVictory);
    Step(30);
    EXPECT_FALSE(Ui().popUpLevelMode->activeSelf()) << "hidden after its close animation";
    Settle();
    EXPECT_EQ(Piece(2)->transform().position(), gm->blockSpawnLocation[2]);
}

TEST_F(LevelTest, ThresholdsFollowTheScoreTarget) {
    const int table[][3] = {{300, 225, 600},  {499, 374, 998},  {500, 300, 400},   {800, 480, 640},
                            {999, 599, 799},  {1000, 571, 714}, {1400, 800, 1000}};
    std::vector<Target> levels;
    for (auto& row : table) levels.push_back(Level(row[0], 0, 0, 0, {"BLUE", 0}, {"RED", 0}));
    OpenLevels(levels);
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(table[i][0]);
        PlayerPrefs::SetInt("currentLevel", int(i));
        gm->SetUpLevelTarget();
        EXPECT_EQ(gm->scoreTargetCount, table[i][0]);
        EXPECT_EQ(gm->MEDIUM_SCORE, table[i][1]);
        EXPECT_EQ(gm->HARD_SCORE, table[i][2]);
    }
}

// A block goal whose colour names nothing counts blue blocks and is not shown.
TEST_F(LevelTest, UnknownGoalColourCountsBlue) {
    engine::Log::takeNew();
    OpenLevels({Level(300, 0, 0, 0, {"PURPLE", 4}, {"BLUE", 0})});
    bool logged = false;
    for (auto& line : engine::Log::takeNew())
        logged = logged || (line.level == engine::Log::Level::Error && line.text == "String Color Invalid");
    EXPECT_TRUE(logged);
    EXPECT_EQ(gm->achivementTypeOne, Achivement::BLOCK);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 4);
    EXPECT_EQ(gm->blockCurrentTargetOneColor, BlockColorID::BLUE);
    EXPECT_FALSE(Ui().achivementPlates[0]->activeSelf());
}

// The level's cells are laid in list order; only blocks and lava stones have an effect.
TEST_F(LevelTest, PrePlacedCellsAreLaidOnTheBoard) {
    OpenLevels({Level(300, 0, 0, 0, {"BLUE", 0}, {"RED", 0},
                      {{3, 7, "LAVA_STONE", "NO_COLOR"},
                       {1, 1, "NORMAL_BLOCK", "PURPLE"},
                       {2, 2, "HEART", "RED"},
                       {4, 4, "Lava_Stone", "LAVA_STONE"},
                       {5, 5, "NORMAL_BLOCK", "GREEN"},
                       {5, 5, "LAVA_STONE", "LAVA_STONE"},
                       {9, 0, "NORMAL_BLOCK", "YELLOW"}})});
    EXPECT_EQ(Tile(3, 7)->tilesID, TilesID::LAVA_STONE);
    EXPECT_EQ(Tile(3, 7)->lavaStoneHp, 2);
    EXPECT_EQ(Tile(1, 1)->tilesID, TilesID::NORMAL_BLOCK);
    EXPECT_EQ(Tile(1, 1)->BlockRenderer()->sprite, "no_color_");
    EXPECT_EQ(Tile(2, 2)->tilesID, TilesID::EMPTY);
    EXPECT_EQ(Tile(4, 4)->tilesID, TilesID::EMPTY);
    EXPECT_EQ(Tile(5, 5)->tilesID, TilesID::LAVA_STONE);
    EXPECT_EQ(Tile(9, 0)->currentColor, BlockColorID::YELLOW);
    EXPECT_TRUE(Tile(9, 0)->IsBlockShown());
}

// Time mode skips the goals but lays the first entry's cells on its 8 x 8 board, and its
// removals never count.
TEST_F(LevelTest, TimeModeLaysTheFirstLevelAndCountsNothing) {
    OpenLevels({Level(300, 0, 0, 3, {"RED", 9}, {"BLUE", 0}, {{0, 0, "LAVA_STONE", "LAVA_STONE"}}), Plain()}, 1, true);
    ASSERT_TRUE(gm->isTimeMode);
    EXPECT_EQ(gm->currentLevel, 0);
    EXPECT_EQ(gm->MEDIUM_SCORE, 1000);
    EXPECT_EQ(gm->HARD_SCORE, 2000);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 0);
    EXPECT_EQ(Tile(0, 0)->tilesID, TilesID::LAVA_STONE);
    EXPECT_FALSE(IsOpen("popUpLevelMode"));
    gm->firstTargetCurrentAmount = 5;  // even a count left over would stay put
    gm->UpdateTargetAmountWhenDestroy(Achivement::LAVA, BlockColorID::NO_COLOR);
    gm->UpdateTargetAmountWhenDestroy(Achivement::BLOCK, BlockColorID::RED);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 5);
}

// A stored index past the end of a shorter catalogue plays the last level and leaves
// the stored progress alone.
TEST_F(LevelTest, IndexBeyondTheCataloguePlaysTheLastLevel) {
    OpenLevels({Plain(), Level(777, 0, 0, 0, {"BLUE", 0}, {"RED", 0}, {{6, 6, "NORMAL_BLOCK", "RED"}})}, 9);
    EXPECT_EQ(gm->currentLevel, 1);
    EXPECT_EQ(gm->scoreTargetCount, 777);
    EXPECT_EQ(Tile(6, 6)->currentColor, BlockColorID::RED);
    EXPECT_EQ(Ui().txtLevelTitle->text, "LEVEL 2");
    EXPECT_EQ(PlayerPrefs::GetInt("currentLevel"), 9);
}

TEST_F(LevelTest, FirstStartStoresLevelZero) {
    OpenLevels({Level(150, 0, 0, 0, {"BLUE", 0}, {"RED", 0}), Plain()});
    EXPECT_EQ(gm->currentLevel, 0);
    ASSERT_TRUE(PlayerPrefs::HasKey("currentLevel"));
    EXPECT_EQ(PlayerPrefs::GetInt("currentLevel"), 0);
    EXPECT_EQ(Ui().scoreCountText->text, "<color=red>0</color>/150");
    EXPECT_EQ(Ui().txtLevelTitle->text, "LEVEL 1");
}

}  // namespace level_test

namespace Puzzle::Test {
void AddLevelDriverFields(ScriptDriver& d);
}

namespace level_test {

// The driver's "goals" field: both counted slots by member name, null in time mode.
TEST_F(LevelTest, DriverReportsTheGoalSlots) {
    std::ostringstream out, err;
    Puzzle::Test::ScriptDriver driver(out, err);
    Puzzle::Test::AddLevelDriverFields(driver);
    OpenLevels({Level(300, 0, 4, 0, {"DEEP_BLUE", 6}, {"RED", 0})});
    gm->UpdateTargetAmountWhenDestroy(Achivement::BELL, BlockColorID::NO_COLOR);
    EXPECT_EQ(driver.state()["goals"],
              (nlohmann::json{{"one", {{"kind", "BELL"}, {"start", 4}, {"left", 3}, {"color", "BLUE"}}},
                              {"two", {{"kind", "BLOCK"}, {"start", 6}, {"left", 6}, {"color", "DEEP_BLUE"}}}}));
    OpenLevels({Plain()}, -1, true);
    EXPECT_TRUE(driver.state()["goals"].is_null());
}

}  // namespace level_test
