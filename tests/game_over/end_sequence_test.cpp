// The end of a game: best scores, the grey-out, the end pop-ups, the restart and leaving.
#include <nlohmann/json.hpp>

#include "EndOfGameFixture.h"
#include "leaderboard/HttpController.h"

namespace game_over_test {

using Puzzle::Game::Leaderboard::HttpController;

namespace {
// One finished game: the best stored beforehand, the score it ends with, and whether that must
// count as a record.
struct RecordCase {
    const char* name;
    bool timeMode;
    int best, score;
    bool record;
};
// Equal and one-more pairs pin the comparison as strictly greater: 120 against 120 keeps the old
// best, 121 replaces it.
const RecordCase kRecordCases[] = {
    {"level_equal_is_no_record", false, 120, 120, false},
    {"level_one_more_is_a_record", false, 120, 121, true},
    {"level_lower", false, 120, 7, false},
    {"time_equal_is_no_record", true, 300, 300, false},
    {"time_one_more_is_a_record", true, 300, 301, true},
};
}  // namespace

class BestScore : public EndOfGameTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(BestScore, OnlyABetterScoreIsARecordAndOnlyTimeModeReportsIt) {
    const RecordCase& c = GetParam();
    const char* key = c.timeMode ? "best_score_time_mode" : "best_score_level_mode";
    OpenGame(c.timeMode);
    PlayerPrefs::SetInt(key, c.best);
    // The preference is written first, so the game measures this score against c.best and not
    // against whatever was stored when the scene opened.
    gm->SetUpBestScore();
    gm->scoreCount = c.score;
    // With no revive left the dead end skips the offer and goes straight to the end sequence.
    gm->totalReplay = 0;
    DeadEnd();
    // Checked before any end pop-up is awaited: the best must already be stored once the lose
    // check has run, not when the player closes something.
    EXPECT_EQ(PlayerPrefs::GetInt(key), c.record ? c.score : c.best) << "stored when the game ends";
    EXPECT_EQ(gm->GetBestScore(), c.record ? c.score : c.best);

    // OpenGame emptied the request list, so whatever is found here was sent by this ending.
    auto sent = HttpController::TakeSentRequests();
    if (c.record && c.timeMode) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"], "POST");
        auto body = nlohmann::json::parse(sent[0]["body"].get<std::string>());
        EXPECT_EQ(body["best_score_survival"], c.score);
        EXPECT_EQ(body["score_level_mode"], 0);
        EXPECT_EQ(body["level_level_mode"], 0);
        EXPECT_EQ(body["best_score_hive"], 0);
    } else {
        EXPECT_TRUE(sent.empty()) << "level results are reported when a level is won";
    }

    const std::string shown = c.record ? "PopUpNewRecord" : "PopUpGameOver";
    ASSERT_TRUE(RunUntilOpen(shown));
    // The whole list is compared, so a record must not open the game-over pop-up at the same time.
    EXPECT_EQ(Popups(), Names{shown});
    const auto sounds = Sounds();
    EXPECT_TRUE(Has(sounds, c.record ? "NEW_RECORD" : "GAME_OVER"));
    EXPECT_FALSE(Has(sounds, c.record ? "GAME_OVER" : "NEW_RECORD"));
    if (c.record) {
        EXPECT_EQ(TextOf("bestScore"), std::to_string(c.score));
        // Unlike the game-over pop-up, the record pop-up leaves game time running.
        EXPECT_EQ(W().time().timeScale, 1.f);
        // On to the game-over pop-up, which shows the mode's best.
        ASSERT_TRUE(Click("CloseNewRecordButton"));
        // The next pop-up is open as soon as the click returns; the old one leaves the open list a
        // frame later, and its object is gone after the half second below.
        EXPECT_TRUE(IsOpen("PopUpGameOver"));
        Step();
        EXPECT_FALSE(IsOpen("PopUpNewRecord"));
        W().runFor(0.5);
        EXPECT_EQ(Find("PopUpNewRecord"), nullptr);
    }
    EXPECT_EQ(TextOf("scoreText"), std::to_string(c.score));
    EXPECT_EQ(TextOf("bestScoreText"), std::to_string(c.record ? c.score : c.best));
    EXPECT_EQ(W().time().timeScale, 0.f) << "the game-over pop-up freezes the game";
}

INSTANTIATE_TEST_SUITE_P(Scores, BestScore, ::testing::ValuesIn(kRecordCases),
                         [](const ::testing::TestParamInfo<RecordCase>& i) { return std::string(i.param.name); });

TEST_F(EndOfGameTest, TheNewRecordIsSharedWithTheScoreAndTheMode) {
    OpenGame(true);
    gm->scoreCount = 1234;
    gm->totalReplay = 0;
    DeadEnd();
    ASSERT_TRUE(RunUntilOpen("PopUpNewRecord"));
    ASSERT_TRUE(Click("ShareButton"));
    ASSERT_EQ(backend->clipboard.size(), 1u);
    const std::string& body = backend->clipboard[0];
    // The first line of the clipboard text is the message itself. Without a line break, find gives
    // npos and substr returns the whole text.
    EXPECT_EQ(body.substr(0, body.find('\n')),
              CommonUtils::HighScoreMessage(1234, Puzzle::Game::Definition::GameMode::TIME_MODE));
    EXPECT_NE(body.find("Time Mode. "), std::string::npos);
    EXPECT_TRUE(IsOpen("PopUpNewRecord")) << "sharing keeps the pop-up";
}

// Follows the end sequence frame by frame on game time, noting when the 40th cell turns grey and
// when the pop-up opens, and checks both against the pace of 0.01 s per cell plus one second.
TEST_F(EndOfGameTest, TheBoardGreysOutAHundredthOfASecondPerCellThenWaitsASecond) {
    OpenGame();
    gm->totalReplay = 0;
    // 40 filled cells: a block in every 3 x 3 window, so the big squares fit nowhere.
    const scenes::CellOffsets square3{{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // Columns and rows 2, 5 and 8 give nine blocks, one in every 3 x 3 window of the 10 x 10
    // board. The loop header counts them as they are placed.
    int filled = 0;
    for (int c = 2; c < 10; c += 3)
        for (int r = 2; r < 10; r += 3, ++filled) Fill(c, r);
    // Tops the nine up to 40 with 31 more, column by column. Skipping rows 2, 5 and 8 leaves seven
    // cells a column, so columns 0 to 3 take 28 and column 4 the last three.
    for (int c = 0; c < 10 && filled < 40; ++c)
        for (int r = 0; r < 10 && filled < 40; ++r)
            if (Tile(c, r)->tilesID == TilesID::EMPTY && r % 3 != 2) {
                Fill(c, r);
                ++filled;
            }
    ASSERT_EQ(CountCells(TilesID::NORMAL_BLOCK), 40);
    // A stand-alone button put on the manager's list shows that the end sequence locks the listed
    // buttons and releases them again.
    engine::GameObject* hudButton = W().createObject("SomeHudButton");
    gm->disableButtonOnTutorial.push_back(hudButton->addComponent<engine::UIButton>());
    DealSet(square3, square3, square3);

    while (!gm->IsEndSequenceRunning()) Step();
    // Timing starts on the first frame that reports the sequence as running, hence the tolerance
    // of one frame in the checks below.
    const double start = W().time().time;
    double allGrey = -1, shown = -1;
    bool partWay = false;
    int shaking = 0;
    while (shown < 0 && W().time().time - start < 3) {
        Step();
        const double t = W().time().time - start;
        const int grey = CountGrey();
        // Before 0.3 s about 30 of the 40 cells can be grey at most, so a frame with some but not
        // all must turn up unless the board changes in one go.
        if (t < 0.3) partWay = partWay || (grey > 0 && grey < 40);
        if (allGrey < 0 && grey == 40) {
            // Taken once, on the first frame with all 40 grey; the shakes are counted on that same
            // frame.
            allGrey = t;
            for (auto& column : gm->boardMatrix)
                for (Tiles* cell : column) shaking += cell->BlockAnimation()->isPlaying("NoMove");
        }
        // Stops at 1.3 s, a little before the pop-up is due at 1.4 s, so the check does not hit
        // the frame on which the buttons are released.
        if (t < 1.3) {
            EXPECT_FALSE(hudButton->getComponent<engine::UIButton>()->interactable);
        }
        if (IsOpen("PopUpGameOver")) shown = t;
    }
    EXPECT_TRUE(partWay) << "cell by cell";
    // The first cell turns at once, so 40 cells span 39 gaps of 0.01 s.
    EXPECT_NEAR(allGrey, 0.39, 1.0 / 60 + 1e-6);
    EXPECT_GT(shaking, 10) << "each grey cell shakes";
    // All 40 steps of 0.01 s make 0.4 s, and the one-second wait follows.
    EXPECT_NEAR(shown, 1.4, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(hudButton->getComponent<engine::UIButton>()->interactable);
}

namespace {
// The level is a zero-based index. The two flags are the expected adverts: a full-screen one over
// the ending, and a fresh load of the native one at the bottom.
struct AdvertCase {
    const char* name;
    bool timeMode;
    int level;
    bool interstitial;
    bool reloadsBottomAd;
};
// Level index 3 is the fourth level: the last one without an interstitial.
const AdvertCase kAdvertCases[] = {
    {"level_index_0", false, 0, false, true}, {"level_index_3", false, 3, false, true},
    {"level_index_4", false, 4, true, false}, {"level_index_6", false, 6, true, true},
    {"time_mode", true, 0, true, false},
};
}  // namespace

class EndAdverts : public EndOfGameTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(EndAdverts, InterstitialInTimeModeAndFromTheFifthLevelBottomAdEveryThirdLevel) {
    const AdvertCase& c = GetParam();
    OpenGame(c.timeMode);
    gm->currentLevel = c.level;
    gm->totalReplay = 0;
    // Opening the game has already loaded a native advert, so only the difference from this count
    // belongs to the ending.
    const int nativeLoads = Net()->loadsRequested(AdKind::Native);
    DeadEnd();
    ASSERT_TRUE(RunUntilOpen("PopUpGameOver"));
    EXPECT_EQ(Logged("Show Interstitial!!!"), c.interstitial ? 1 : 0);
    EXPECT_EQ(Puzzle::Game::Ads::AdManager::IsAdvertShowing(), c.interstitial);
    EXPECT_EQ(Net()->loadsRequested(AdKind::Native) - nativeLoads, c.reloadsBottomAd ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EndAdverts, ::testing::ValuesIn(kAdvertCases),
                         [](const ::testing::TestParamInfo<AdvertCase>& i) { return std::string(i.param.name); });

TEST_F(EndOfGameTest, GameTimeStandsStillExactlyWhileTheReviveAndGameOverPopUpsAreOpen) {
    OpenGame(true);
    // A time item counts its seconds on game time.
    FillAroundHoles();
    Tiles* item = Tile(1, 0);
    item->tilesID = TilesID::TIME;
    // Starts the item's countdown, which the test then reads as a visible measure of whether game
    // time moves.
    item->SetUpTimeTile();
    DealSet(kDomino, kSquare, kCorner);
    Settle();
    ASSERT_TRUE(IsOpen("PopUpRevive"));
    int left = item->timeCountDown;
    // Three seconds would take several counts off a running item, so an unchanged number means it
    // is really frozen.
    W().runFor(3);
    EXPECT_EQ(item->timeCountDown, left) << "frozen behind the revive offer";

    ASSERT_TRUE(Click("CloseButton"));
    EXPECT_EQ(W().time().timeScale, 1.f);
    // Just over a second is enough for one count, and short of the roughly 1.5 s the sequence
    // takes here: 48 filled cells at 0.01 s, then the one-second wait.
    W().runFor(1.05);
    EXPECT_LT(item->timeCountDown, left) << "the grey-out runs on game time";
    ASSERT_TRUE(RunUntilOpen("PopUpGameOver"));
    // Read again because the item lost time during the grey-out.
    left = item->timeCountDown;
    W().runFor(3);
    EXPECT_EQ(item->timeCountDown, left) << "frozen behind the game-over pop-up";
    // The advert covers the pop-up, so it has to be closed before the try-again button can be
    // pressed.
    CloseAdvertIfShown();  // the time-mode interstitial
    EXPECT_EQ(item->timeCountDown, left);

    ASSERT_TRUE(Click("TryAgainButton"));
    EXPECT_EQ(W().time().timeScale, 1.f);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(EndOfGameTest, TryingAgainLeavesACleanBoardAndAFreshGame) {
    OpenGame();
    gm->totalReplay = 0;
    // A score of zero sets no record, so the game-over pop-up comes first and no other has to be
    // closed.
    gm->scoreCount = 0;
    FillAroundHoles();
    // An item icon and a countdown badge, as rockets and bombs leave them.
    Tiles* rocket = Tile(1, 1);
    rocket->tilesID = TilesID::ROCKET_ONE;
    W().createObject("RocketIcon", &rocket->transform());
    Tiles* bomb = Tile(3, 1);
    bomb->tilesID = TilesID::BOMB_MINE;
    W().createObject("BombIcon", &bomb->transform());
    // The badge hangs on the panel and not on the cell, so clearing the cell's children would
    // leave it behind; the restart has to remove it separately.
    bomb->countDownPopUpText = W().createObject("BombBadge", &gm->gamePlayUIPanel->transform());
    // A line about to clear, still breathing.
    Tile(5, 1)->BlockAnimation()->play("Break");
    gm->energyCount = {3, 4, 5, 6};
    gm->totalMagicBlock = 1;
    DealSet(kDomino, kSquare, kCorner);
    Settle();
    ASSERT_TRUE(RunUntilOpen("PopUpGameOver"));
    ASSERT_GT(CountGrey(), 70);
    // Kept for comparing addresses after the restart; these pointers are not dereferenced again,
    // since the old pieces may be gone.
    std::vector<TetrisBlock*> old{Piece(0), Piece(1), Piece(2)};

    ASSERT_TRUE(Click("TryAgainButton"));
    engine::GameObject* black = Find("BlackImage");
    ASSERT_NE(black, nullptr) << "the restart fades through black";
    Step(30);
    EXPECT_EQ(Find("BlackImage"), nullptr) << "and back";

    for (auto& column : gm->boardMatrix)
        for (Tiles* t : column) {
            // One child is what a bare cell has; a leftover icon would make it two.
            EXPECT_EQ(t->transform().childCount(), 1) << "no item icon";
            EXPECT_FALSE(t->BlockAnimation()->isPlaying()) << "no shake, no break preview";
            EXPECT_EQ(t->BlockRenderer()->material, engine::Material::Default) << "no grey";
            // Whatever the level lays out again is made anew.
            if (t->tilesID == TilesID::EMPTY) {
                // Limited to empty cells because the restarted level may place blocks of its own.
                EXPECT_FALSE(t->IsBlockShown());
            }
        }
    EXPECT_EQ(Find("BombBadge"), nullptr);
    EXPECT_EQ(gm->scoreCount, 0);
    // The restart hands back the one revive that the test took away at the start.
    EXPECT_EQ(gm->totalReplay, 1);
    EXPECT_EQ(gm->totalMagicBlock, 0);
    EXPECT_EQ(gm->energyCount, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(gm->firstTargetCurrentAmount, gm->firstTargetAmount);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_EQ(W().time().timeScale, 1.f);
    EXPECT_FALSE(IsOpen("PopUpGameOver"));
    Settle();
    ASSERT_EQ(gm->currentBlockList.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(std::find(old.begin(), old.end(), Piece(s)), old.end()) << "a fresh set";
        EXPECT_FLOAT_EQ(Alpha(Piece(s)), 1.f);
    }
    // The pop-up left the open list earlier; by now its object must be destroyed too.
    EXPECT_EQ(Find("PopUpGameOver"), nullptr);
}

TEST_F(EndOfGameTest, ATimeGameStartsOverWithAFullClock) {
    OpenGame(true);
    gm->totalReplay = 0;
    gm->currentTimePlay = 12;
    // The handle of the running clock, kept to tell a newly started one from the old one carrying
    // on.
    const engine::SequenceHandle clock = gm->timeModeCouroutine;
    DeadEnd();
    ASSERT_TRUE(RunUntilOpen("PopUpGameOver"));
    CloseAdvertIfShown();
    ASSERT_TRUE(Click("TryAgainButton"));
    // The 8 x 8 time board has 64 cells, so this sum leaves no room for an item or any other kind
    // of cell.
    EXPECT_EQ(CountCells(TilesID::NORMAL_BLOCK) + CountCells(TilesID::LAVA_STONE) + CountCells(TilesID::EMPTY), 64);
    EXPECT_EQ(gm->currentTimePlay, 180);
    EXPECT_NE(gm->timeModeCouroutine, clock) << "a new clock";
    EXPECT_EQ(CountGrey(), 0);
}

TEST_F(EndOfGameTest, TheHomeButtonLeavesTheFrozenGameForTheMenu) {
    OpenGame();
    gm->totalReplay = 0;
    DeadEnd();
    ASSERT_TRUE(RunUntilOpen("PopUpGameOver"));
    ASSERT_EQ(W().time().timeScale, 0.f);
    // Pressed while the time scale is 0, so leaving must work without game time and must set the
    // scale back for the next scene.
    ASSERT_TRUE(Click("ClosePopUpButton"));
    Step(2);
    EXPECT_EQ(W().activeScene(), scenes::kMainMenu);
    EXPECT_EQ(GameManager::Instance, nullptr);
    EXPECT_EQ(W().time().timeScale, 1.f) << "the menu does not inherit the frozen game";
    EXPECT_EQ(W().audio().currentMusic(), "HOME_SCREEN");
}

}  // namespace game_over_test
