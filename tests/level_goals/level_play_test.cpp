// Counting the goals down while cells are removed, the bonus for a met goal, winning a
// level and moving on to the next one.
#include <numeric>

#include "LevelFixture.h"
#include "leaderboard/Datas.h"
#include "platform/Audio.h"

namespace level_test {

namespace {
int EnergySum(GameManager* gm) { return std::accumulate(gm->energyCount.begin(), gm->energyCount.end(), 0); }

struct Report {
    Achivement id;
    BlockColorID color;
};
constexpr Report kRed{Achivement::BLOCK, BlockColorID::RED};
constexpr Report kGreen{Achivement::BLOCK, BlockColorID::GREEN};
constexpr Report kHeart{Achivement::HEART, BlockColorID::NO_COLOR};
constexpr Report kBell{Achivement::BELL, BlockColorID::NO_COLOR};
constexpr Report kLava{Achivement::LAVA, BlockColorID::NO_COLOR};

std::vector<Report> Times(int n, Report r) { return std::vector<Report>(size_t(n), r); }
}  // namespace

// Each report counts for the slot of its kind (a block for every slot of its colour),
// never below 0; a kind that no slot has changes nothing.
TEST_F(LevelTest, ReportsCountForTheSlotsOfTheirKind) {
    struct Case {
        const char* name;
        Target level;
        std::vector<Report> reports;
        int one, two;
    };
    const Case cases[] = {
        {"lava is not a slot", Level(500, 0, 4, 2, {"RED", 6}, {"GREEN", 0}), {kLava, kLava, kGreen}, 4, 6},
        {"bell and red", Level(500, 0, 4, 2, {"RED", 6}, {"GREEN", 0}), {kBell, kRed, kRed}, 3, 4},
        {"one red counts twice", Level(300, 0, 0, 0, {"RED", 5}, {"RED", 3}), Times(4, kRed), 1, 0},
        {"a bell for heart and block", Level(300, 2, 0, 0, {"RED", 3}, {"BLUE", 0}), {kBell, kGreen}, 2, 3},
        {"never below 0", Level(300, 1, 0, 2, {"BLUE", 0}, {"RED", 0}), {kHeart, kHeart, kLava, kLava, kLava}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenToPlay({c.level});
        for (const Report& r : c.reports) gm->UpdateTargetAmountWhenDestroy(r.id, r.color);
        EXPECT_EQ(gm->firstTargetCurrentAmount, c.one);
        EXPECT_EQ(gm->secondTargetCurrentAmount, c.two);
    }
}

// A met goal sends half its starting amount as energy (a lava goal all of it) from its
// place on the HUD; the tutorial counts nothing.
TEST_F(LevelTest, MetGoalHandsItsEnergyOn) {
    struct Case {
        const char* name;
        Target level;
        std::vector<Report> reports;
        int energy;
    };
    const Case cases[] = {
        {"10 red blocks", Level(300, 0, 0, 0, {"RED", 10}, {"BLUE", 0}), Times(10, kRed), 5},
        {"9 red blocks, not met", Level(300, 0, 0, 0, {"RED", 10}, {"BLUE", 0}), Times(9, kRed), 0},
        {"3 lava stones", Level(300, 0, 0, 3, {"BLUE", 0}, {"RED", 0}), Times(3, kLava), 3},
        {"1 heart", Level(300, 1, 0, 0, {"BLUE", 0}, {"RED", 0}), {kHeart}, 0},
        {"red 5 and red 3", Level(300, 0, 0, 0, {"RED", 5}, {"RED", 3}), Times(5, kRed), 2 + 1},
        {"5 bells", Level(300, 0, 5, 0, {"BLUE", 0}, {"RED", 0}), Times(5, kBell), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenToPlay({c.level});
        const int before = EnergySum(gm);
        for (const Report& r : c.reports) gm->UpdateTargetAmountWhenDestroy(r.id, r.color);
        EXPECT_EQ(EnergySum(gm) - before, c.energy);
    }

    OpenToPlay({Level(300, 0, 0, 0, {"RED", 2}, {"BLUE", 0})});
    gm->isTutorial = true;
    gm->UpdateTargetAmountWhenDestroy(Achivement::BLOCK, BlockColorID::RED);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 2);
}

// A row and a column cleared at once visit their crossing twice: it counts twice, the
// second time as a block of its colour. The HUD shows the new counts, "✔" in green at 0.
TEST_F(LevelTest, CrossingOfTwoClearedLinesCountsTwice) {
    OpenToPlay({Level(5000, 0, 0, 0, {"RED", 30}, {"BLUE", 2})});
    for (int i = 1; i < 10; ++i) {
        Tile(i, 0)->GenerateBlock(TilesID::NORMAL_BLOCK, BlockColorID::RED);
        Tile(0, i)->GenerateBlock(TilesID::NORMAL_BLOCK, BlockColorID::RED);
    }
    EXPECT_EQ(Ui().achivementOneText->text, "30");
    DropOne(0, 0, BlockColorID::BLUE);
    EXPECT_EQ(Tile(0, 0)->tilesID, TilesID::EMPTY);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 30 - 18);
    EXPECT_EQ(gm->secondTargetCurrentAmount, 0);
    EXPECT_EQ(Ui().achivementOneText->text, "12");
    EXPECT_EQ(Ui().achivementOneText->color, engine::Color::white());
    EXPECT_EQ(Ui().achivementTwoText->text, "\xE2\x9C\x94");
    EXPECT_EQ(Ui().achivementTwoText->color, (engine::Color{0, 1, 0, 1}));
    Settle();
}

// A lava stone in both cleared lines takes both hits and counts once; one that only
// cracks counts nothing.
TEST_F(LevelTest, LavaCountsWhenTheStoneGoes) {
    OpenToPlay({Level(5000, 0, 0, 2, {"BLUE", 0}, {"RED", 0})});
    // Row 3 and column 3 full but for (4, 3) and (3, 4), with a stone where they cross.
    for (int i = 0; i < 10; ++i) {
        if (i != 4) Fill(i, 3);
        if (i != 4) Fill(3, i);
    }
    Tile(3, 3)->SetUpLavaStone();
    Fill(8, 8);
    Tile(8, 8)->SetUpLavaStone();
    TetrisBlock* corner = OfferShape(0, {{0, 0}, {-1, 0}, {0, -1}}, int(BlockColorID::GREEN));
    (void)corner;
    Drag(0, 4, 4);
    EXPECT_EQ(Tile(3, 3)->tilesID, TilesID::EMPTY);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 1);
    Settle();

    // Row 8 clears with the stone in it: it cracks and stays.
    FillRow(8, 0, 7);
    DropOne(9, 8, BlockColorID::GREEN);
    EXPECT_EQ(Tile(8, 8)->tilesID, TilesID::LAVA_STONE);
    EXPECT_EQ(Tile(8, 8)->lavaStoneHp, 1);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 1);
    Settle();
}

// A heart counts when its line clears, but its goal's number changes when the flying
// heart reaches the goal on the HUD, with the collect sound.
TEST_F(LevelTest, HeartGoalNumberChangesWhenTheHeartArrives) {
    OpenToPlay({Level(5000, 3, 0, 0, {"RED", 8}, {"BLUE", 0})});
    FillRow(0, 1, 9);
    DropOne(0, 0, BlockColorID::GREEN, "heart_");
    EXPECT_EQ(gm->firstTargetCurrentAmount, 2);
    EXPECT_EQ(Ui().achivementOneText->text, "3");

    auto flying = [this] {
        engine::GameObject* f = W().findObject("FlyingHeart");
        return f && f->activeInHierarchy();
    };
    ASSERT_TRUE(RunUntil(flying, 2));
    Sounds();
    engine::GameObject* heart = W().findObject("FlyingHeart");
    engine::Vec2 goal = gm->LevelGoalPosition(0);
    EXPECT_GT(engine::Vec2::distance(heart->transform().position(), goal), 3.f);
    ASSERT_TRUE(RunUntil([&] { return !flying(); }, 5));
    EXPECT_TRUE(Has(Sounds(), "COLLECT_ITEM"));
    EXPECT_EQ(Ui().achivementOneText->text, "2");
    EXPECT_LT(engine::Vec2::distance(heart->transform().position(), goal), 0.11f) << "landed on the goal icon";
}

// Goals met with the score short of the target: no victory until a placement reaches the
// target; a placement that clears nothing wins at once.
TEST_F(LevelTest, ScoreTargetIsNeededOnTopOfTheGoals) {
    OpenToPlay({Level(13, 0, 0, 0, {"RED", 5}, {"BLUE", 0}), Plain()});
    for (int c = 1; c < 10; ++c) Tile(c, 0)->GenerateBlock(TilesID::NORMAL_BLOCK, BlockColorID::RED);
    DropOne(0, 0, BlockColorID::RED);
    Settle();
    EXPECT_EQ(gm->firstTargetCurrentAmount, 0);
    EXPECT_EQ(gm->scoreCount, 11);
    EXPECT_FALSE(gm->isVictory);
    EXPECT_FALSE(IsOpen("popUpVictory"));

    OfferShape(0, {{0, 0}, {1, 0}}, int(BlockColorID::BLUE));
    Drag(0, 4, 5);
    EXPECT_EQ(gm->scoreCount, 13);
    EXPECT_TRUE(gm->isVictory);
    EXPECT_TRUE(IsOpen("popUpVictory"));
}

// The flag goes up with the clear; the pop-up, the sound, the lower music and the
// leaderboard report follow when the shatter effects have finished.
TEST_F(LevelTest, VictoryShowsAfterTheEffects) {
    OpenToPlay({Level(10, 0, 0, 0, {"RED", 5}, {"BLUE", 0}), Plain()});
    for (int c = 1; c < 10; ++c) Tile(c, 0)->GenerateBlock(TilesID::NORMAL_BLOCK, BlockColorID::RED);
    DropOne(0, 0, BlockColorID::RED);
    EXPECT_TRUE(gm->isVictory);
    EXPECT_TRUE(gm->isEffectRunning);
    EXPECT_FALSE(IsOpen("popUpVictory"));
    EXPECT_FALSE(Has(Sounds(), "VICTORY_SOUND"));

    ASSERT_TRUE(RunUntil([this] { return !gm->isEffectRunning; }, 3));
    EXPECT_TRUE(IsOpen("popUpVictory"));
    EXPECT_TRUE(Has(Sounds(), "VICTORY_SOUND"));
    EXPECT_FLOAT_EQ(W().audio().musicVolume(), 0.2f);
    EXPECT_EQ(Ui().victoryLevelText->text, "LEVEL 1");
    EXPECT_EQ(Ui().victoryScoreText->text, "11");
    EXPECT_EQ(gm->bestScoreLevelMode, 11);
    EXPECT_EQ(PlayerPrefs::GetInt("best_score_level_mode"), 11);
    EXPECT_EQ(gm->totalReplay, 1);

    auto sent = Puzzle::Game::Leaderboard::HttpController::TakeSentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "POST");
    EXPECT_EQ(sent[0]["path"], "/index.php/OrbitHarbour/fern_castle_login/<token>");
    EXPECT_EQ(sent[0]["body"],
              R"({"id":42,"uname":"Bea","best_score_survival":0,"best_score_hive":0,"score_level_mode":11,)"
              R"("level_level_mode":1,"position":-1})");
}

// 2.5 s after the win the next level is set up: its goals, its target pop-up, an empty
// board with its cells, the music back up; the progress is stored from the win on.
TEST_F(LevelTest, WinningMovesOnToTheNextLevel) {
    OpenToPlay({Level(10, 0, 0, 0, {"RED", 5}, {"BLUE", 0}),
                Level(900, 4, 0, 0, {"YELLOW", 6}, {"BLUE", 0}, {{7, 2, "NORMAL_BLOCK", "ORANGE"}})});
    for (int c = 1; c < 10; ++c) Tile(c, 0)->GenerateBlock(TilesID::NORMAL_BLOCK, BlockColorID::RED);
    Fill(5, 5);
    DropOne(0, 0, BlockColorID::RED);
    ASSERT_TRUE(RunUntil([this] { return IsOpen("popUpVictory"); }, 3));
    EXPECT_EQ(PlayerPrefs::GetInt("currentLevel"), 1) << "kept if the game ends during the pop-up";
    EXPECT_EQ(gm->currentLevel, 0);
    W().runFor(2.4);
    EXPECT_TRUE(IsOpen("popUpVictory"));
    ASSERT_TRUE(RunUntil([this] { return !IsOpen("popUpVictory"); }, 0.3));

    EXPECT_EQ(gm->currentLevel, 1);
    EXPECT_EQ(gm->scoreTargetCount, 900);
    EXPECT_EQ(gm->scoreCount, 0);
    EXPECT_TRUE(gm->isVictory) << "cleared by the target pop-up's close";
    EXPECT_EQ(gm->achivementTypeOne, Achivement::HEART);
    EXPECT_EQ(gm->firstTargetCurrentAmount, 4);
    EXPECT_EQ(gm->secondTargetCurrentAmount, 6);
    EXPECT_EQ(gm->blockCurrentTargetTwoColor, BlockColorID::YELLOW);
    EXPECT_EQ(Ui().achivementOneText->text, "4");
    EXPECT_EQ(Ui().achivementTwoImage->sprite, "yellow_");
    EXPECT_EQ(Ui().txtLevelTitle->text, "LEVEL 2");
    EXPECT_TRUE(IsOpen("popUpLevelMode"));
    EXPECT_EQ(Ui().levelCurrentText->text, "LEVEL 2");
    EXPECT_FLOAT_EQ(W().audio().musicVolume(), 1.f);
    Step(60);  // the restart fade
    EXPECT_EQ(Tile(5, 5)->tilesID, TilesID::EMPTY);
    EXPECT_EQ(Tile(7, 2)->currentColor, BlockColorID::ORANGE);
    EXPECT_EQ(Tile(7, 2)->tilesID, TilesID::NORMAL_BLOCK);
    ASSERT_TRUE(Click("ClosePopUpTarget"));
    EXPECT_EQ(W().time().timeScale, 1.f);
    EXPECT_FALSE(gm->isVictory);
    Settle();
    EXPECT_EQ(gm->currentBlockList.size(), 3u);
}

// The victory pop-up's NEXT button moves on without waiting.
TEST_F(LevelTest, NextButtonSkipsTheWait) {
    OpenToPlay({Level(1, 0, 0, 0, {"BLUE", 0}, {"RED", 0}), Level(300, 0, 0, 0, {"BLUE", 0}, {"RED", 0})});
    DropOne(4, 4, BlockColorID::RED);
    ASSERT_TRUE(IsOpen("popUpVictory")) << "a placement that clears nothing wins at once";
    Step(10);
    ASSERT_TRUE(Click("NextLevelButton"));
    EXPECT_FALSE(IsOpen("popUpVictory"));
    EXPECT_EQ(gm->currentLevel, 1);
    W().runFor(3);
    EXPECT_EQ(gm->currentLevel, 1) << "the pop-up's own timer is gone";
}

// Winning the last entry plays it again; the stored index stays on it.
TEST_F(LevelTest, LastLevelIsReplayed) {
    OpenToPlay({Plain(), Level(1, 0, 0, 0, {"BLUE", 0}, {"RED", 0}, {{2, 2, "LAVA_STONE", "LAVA_STONE"}})}, 1);
    DropOne(4, 4, BlockColorID::RED);
    ASSERT_TRUE(IsOpen("popUpVictory"));
    EXPECT_EQ(PlayerPrefs::GetInt("currentLevel"), 1);
    ASSERT_TRUE(RunUntil([this] { return !IsOpen("popUpVictory"); }, 3));
    EXPECT_EQ(gm->currentLevel, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("currentLevel"), 1);
    EXPECT_EQ(gm->scoreTargetCount, 1);
    EXPECT_EQ(Ui().levelCurrentText->text, "LEVEL 2");
    Step(60);
    EXPECT_EQ(Tile(2, 2)->tilesID, TilesID::LAVA_STONE);
    EXPECT_EQ(Tile(4, 4)->tilesID, TilesID::EMPTY);
}

// A new scene start reads the level won before, and the best score with it.
TEST_F(LevelTest, WonLevelIsWhereTheNextGameStarts) {
    OpenToPlay({Level(1, 0, 0, 0, {"BLUE", 0}, {"RED", 0}), Level(321, 0, 0, 0, {"BLUE", 0}, {"RED", 0})});
    DropOne(4, 4, BlockColorID::RED);
    ASSERT_TRUE(IsOpen("popUpVictory"));
    // The scene goes before the pop-up's 2.5 s are up.
    LoadScene();
    EXPECT_EQ(gm->currentLevel, 1);
    EXPECT_EQ(gm->scoreTargetCount, 321);
    EXPECT_EQ(gm->bestScoreLevelMode, 1);
    EXPECT_FALSE(IsOpen("popUpVictory"));
}

// The game-over pop-up's close button leaves through the HUD: home music, then the menu.
TEST_F(LevelTest, ReturnToMenuLoadsTheMenu) {
    OpenToPlay({Plain()});
    scenes::RegisterMainMenuScene();
    Ui().ReturnToMenu();
    Step(3);
    EXPECT_EQ(W().activeScene(), scenes::kMainMenu);
    EXPECT_EQ(W().audio().currentMusic(), "HOME_SCREEN");
}

}  // namespace level_test
