// The revive: its rewarded advert, and what it does to the board in each mode.
#include "EndOfGameFixture.h"
#include "gameplay_ui/PopUpRevive.h"

namespace game_over_test {

namespace {
// Looks the popup up anew on each call. The result is used without a null check, so call it only
// while a PopUpRevive exists in the world.
PopUpRevive* Revive() { return engine::world().findObjectOfType<PopUpRevive>(); }

struct NoAdvertCase {
    NetworkMode mode;
    const char* toast;
};
}  // namespace

// Each case pairs a network mode with the one toast it must produce; the rest of the outcome is
// the same for both modes.
class NoAdvert : public EndOfGameTest, public ::testing::WithParamInterface<NoAdvertCase> {};

TEST_P(NoAdvert, SaysWhyAndLeavesTheOfferAsItIs) {
    OpenGame();
    DeadEnd();
    ASSERT_TRUE(IsOpen("PopUpRevive"));
    // The mode changes only after the offer has opened, so it is the click on the button that
    // meets the missing advert.
    Net()->setMode(GetParam().mode);
    ASSERT_TRUE(Click("WatchAdsButton"));
    EXPECT_EQ(CommonUtils::TakeShownToasts(), Names{GetParam().toast});
    EXPECT_FALSE(Puzzle::Game::Ads::AdManager::IsAdvertShowing());
    EXPECT_EQ(Popups(), Names{"PopUpRevive"});
    EXPECT_NE(Find("WatchAdsButton"), nullptr) << "the player can try again";
    EXPECT_NE(Find("CloseButton"), nullptr);
    EXPECT_EQ(W().time().timeScale, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Modes, NoAdvert,
                         ::testing::Values(NoAdvertCase{NetworkMode::Offline, "No Internet Connection!"},
                                           NoAdvertCase{NetworkMode::NotReady, "Ad is not ready!"}),
                         [](const ::testing::TestParamInfo<NoAdvertCase>& i) {
                             // The mode's own text becomes the test name suffix. gtest needs these
                             // suffixes to be unique and made of plain identifier characters.
                             return std::string(engine::ads::toString(i.param.mode));
                         });

TEST_F(EndOfGameTest, TheWatchedAdvertRevivesOnceAndTheNextDeadEndEndsTheGame) {
    OpenGame();
    DeadEnd();
    ASSERT_TRUE(IsOpen("PopUpRevive"));
    // Taken while the offer has the game paused. It is later compared for exact equality, which
    // works because a time scale of 0 adds nothing to game time.
    const double frozenAt = W().time().time;

    ASSERT_TRUE(Click("WatchAdsButton"));
    EXPECT_EQ(Find("watchAdPanel"), nullptr) << "the offer makes way for the advert";
    // The extra 0.05 s carries the run just past the end of the advert, so the reward is due while
    // the advert is still on screen.
    W().runFor(TestAdNetwork::kRewardedSeconds + 0.05);
    EXPECT_TRUE(Revive()->isRewarded) << "the reward comes when the advert has played to the end";
    EXPECT_EQ(Find("rewardPanel"), nullptr) << "nothing changes before the advert is closed";
    ASSERT_TRUE(Tap("CloseAdvert"));
    Step(3);
    ASSERT_NE(Find("rewardPanel"), nullptr);
    EXPECT_EQ(W().time().time, frozenAt) << "the game stood still behind the offer and the advert";

    ASSERT_TRUE(Click("onRevive"));
    EXPECT_EQ(W().time().timeScale, 1.f);
    EXPECT_FALSE(gm->isGameOver);
    // The counter holds the revives that are left: it is still 1 after an advert without a reward
    // and 0 once a revive is used, and that 0 is why the second dead end brings no offer.
    EXPECT_EQ(gm->totalReplay, 0);
    EXPECT_TRUE(Popups().empty());
    Settle();
    EXPECT_EQ(Find("PopUpRevive"), nullptr) << "gone once its closing has played";

    // No revive is left: the next dead end greys the board out and ends the game.
    ClearBoard();
    DeadEnd();
    EXPECT_FALSE(IsOpen("PopUpRevive"));
    EXPECT_TRUE(gm->IsEndSequenceRunning());
    EXPECT_TRUE(RunUntilOpen("PopUpGameOver"));
}

TEST_F(EndOfGameTest, AnAdvertClosedBeforeItsRewardEndsTheGameNormally) {
    OpenGame();
    // The score beats the stored best by one, 12 against 11, so the normal ending has to save 12
    // and open PopUpNewRecord in place of PopUpGameOver.
    gm->scoreCount = 12;
    gm->bestScoreLevelMode = 11;
    DeadEnd();
    ASSERT_TRUE(Click("WatchAdsButton"));
    // Has to stay shorter than the rewarded length, or the skip would come after the reward and
    // the game would be revived.
    W().runFor(2.0);
    ASSERT_TRUE(Tap("SkipAdvert"));
    Step(3);
    EXPECT_FALSE(IsOpen("PopUpRevive"));
    EXPECT_EQ(gm->totalReplay, 1) << "no revive was used";
    EXPECT_EQ(PlayerPrefs::GetInt("best_score_level_mode"), 12) << "the best score is saved";
    EXPECT_TRUE(RunUntilOpen("PopUpNewRecord"));
}

TEST_F(EndOfGameTest, DecliningTheOfferEndsTheGame) {
    OpenGame();
    DeadEnd();
    ASSERT_TRUE(Click("CloseButton"));
    EXPECT_FALSE(IsOpen("PopUpRevive"));
    EXPECT_EQ(W().time().timeScale, 1.f) << "the grey-out runs on game time";
    EXPECT_TRUE(gm->IsEndSequenceRunning());
    EXPECT_TRUE(RunUntilOpen("PopUpGameOver"));
}

namespace {
struct MagicCase {
    const char* name;
    std::vector<scenes::CellOffsets> pieces;
    // Zero-based slot of the piece with the most cells; on a tie the lowest slot wins. Sizes 3, 5,
    // 5 give slot 1, sizes 2, 3, 4 give slot 2, and 4, 4, 4 gives slot 0.
    int magicSlot;
};
const scenes::CellOffsets kPlus{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
const scenes::CellOffsets kLine5{{0, 0}, {-2, 0}, {-1, 0}, {1, 0}, {2, 0}};

const MagicCase kMagicCases[] = {
    {"three_five_five", {kCorner, kPlus, kLine5}, 1},
    {"five_five_three", {kLine5, kPlus, kCorner}, 0},
    {"two_three_four", {kDomino, kCorner, kSquare}, 2},
    {"four_four_four", {kSquare, kSquare, kSquare}, 0},
};
}  // namespace

class LevelRevive : public EndOfGameTest, public ::testing::WithParamInterface<MagicCase> {};

TEST_P(LevelRevive, KnocksOutAtMostFiftyPlainBlocksAndMakesTheLargestPieceMagic) {
    const MagicCase& c = GetParam();
    OpenGame();
    // 80 plain blocks, a heart, a bell and a lava stone around 17 single holes.
    FillAroundHoles();
    // These eight cells are holes, so filling them brings 25 holes down to 17. With three cells
    // turned into specials below, the 100 cells split into 80 plain, 3 special and 17 empty. The
    // holes left do not touch each other, so no piece of two or more cells fits and the deal is a
    // dead end.
    const int extra[][2] = {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {0, 8}, {8, 0}, {4, 8}};
    for (auto& e : extra) Fill(e[0], e[1], BlockColorID::BLUE);
    Tile(1, 1)->SetNormalBlock(BlockColorID::HEART);
    // The id is set after the block call so that it has the last word; CountCells goes by this id,
    // and a heart must not count as a plain block.
    Tile(1, 1)->tilesID = TilesID::HEART;
    Tile(3, 3)->SetNormalBlock(BlockColorID::BELL);
    Tile(3, 3)->tilesID = TilesID::BELL;
    Tile(5, 5)->SetUpLavaStone();
    ASSERT_EQ(CountCells(TilesID::NORMAL_BLOCK), 80);
    DealSet(c.pieces[0], c.pieces[1], c.pieces[2]);
    Settle();
    ASSERT_TRUE(IsOpen("PopUpRevive"));
    // The slot is already chosen when the offer opens, before the advert is watched.
    EXPECT_EQ(gm->indexToSetBlockMagic, c.magicSlot);

    WatchAdvertToTheEnd();
    W().runFor(0.4);
    // Drops the sounds gathered so far, so that the check after the tap hears only what the revive
    // plays.
    Sounds();
    // Seeding directly before the tap keeps the draws repeatable. At 69 in 100, 80 blocks give
    // about 55 hits on average, so the cap of 50 is usually reached, but an unlucky sequence could
    // fall short.
    Random::InitState(5);  // the revive's draws come from the shared generator
    ASSERT_TRUE(Tap("onRevive"));

    EXPECT_EQ(80 - CountCells(TilesID::NORMAL_BLOCK), 50) << "69 draws in 100 empty a cell, up to 50";
    EXPECT_EQ(Tile(1, 1)->tilesID, TilesID::HEART);
    EXPECT_EQ(Tile(3, 3)->tilesID, TilesID::BELL);
    EXPECT_EQ(Tile(5, 5)->tilesID, TilesID::LAVA_STONE);
    EXPECT_EQ(Tile(5, 5)->lavaStoneHp, 2);
    int hidden = 0;
    // The id and the visible block are separate state, so this counts cells that are empty by id
    // but still show a block.
    for (auto& column : gm->boardMatrix)
        for (Tiles* t : column) hidden += t->tilesID == TilesID::EMPTY && t->IsBlockShown();
    EXPECT_EQ(hidden, 0) << "an emptied cell hides its block";
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Piece(s)->GetBoolBlockMagic(), s == c.magicSlot) << s;
    EXPECT_EQ(gm->totalMagicBlock, 1);
    EXPECT_TRUE(gm->isEffectRunning) << "the emptied cells shatter";
    EXPECT_TRUE(Has(Sounds(), "DESTROY_LINE_BLOCK"));
    Settle();
    EXPECT_FALSE(gm->isEffectRunning);
    EXPECT_FALSE(gm->isGameOver);
}

INSTANTIATE_TEST_SUITE_P(Sets, LevelRevive, ::testing::ValuesIn(kMagicCases),
                         [](const ::testing::TestParamInfo<MagicCase>& i) { return std::string(i.param.name); });

TEST_F(EndOfGameTest, ALevelReviveThatEmptiesNothingStillEndsItsEffectsAndHandsOutTheMagicPiece) {
    OpenGame();
    // Hearts and stones only: nothing a revive may take.
    const int n = int(gm->boardMatrix.size());
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            // Leaves the cells with even column and row empty: 5 by 5, or 25 single holes on the
            // ten-wide board. The check for 25 empty cells below therefore means that the revive
            // took nothing.
            if (c % 2 == 0 && r % 2 == 0) continue;
            if ((c + r) % 3 == 0) {
                Tile(c, r)->SetUpLavaStone();
            } else {
                Tile(c, r)->SetNormalBlock(BlockColorID::HEART);
                Tile(c, r)->tilesID = TilesID::HEART;
            }
        }
    DealSet(kDomino, kSquare, kCorner);
    Settle();
    ReviveThroughAdvert();
    EXPECT_EQ(CountCells(TilesID::EMPTY), 25);
    EXPECT_FALSE(gm->isEffectRunning) << "an empty batch is over at once";
    // Slot 1 holds the square, the largest of the set with four cells against two and three.
    EXPECT_TRUE(Piece(1)->GetBoolBlockMagic());
    EXPECT_TRUE(Pickable(Piece(1)));
    EXPECT_FALSE(gm->isGameOver);
}

namespace {
struct TimeCase {
    int secondsLeft;
    // True when the clock had run out: its sequence has then ended and a new one must start. With
    // time left, the running sequence stays and only its seconds are refilled.
    bool clockRestarts;
};
}  // namespace

class TimeRevive : public EndOfGameTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeRevive, EmptiesTheBoardDealsAFreshSetAndFillsTheClock) {
    OpenGame(true);
    ASSERT_TRUE(gm->isTimeMode);
    FillAroundHoles();
    Tile(1, 0)->SetUpLavaStone();
    Tile(3, 0)->SetUpLavaStone();
    Tiles* item = Tile(5, 1);
    item->tilesID = TilesID::TIME;
    // The icon hangs under the tile as an extra child, which is what the childCount check after
    // the revive looks for.
    W().createObject("TimeIcon", &item->transform());
    item->SetUpTimeTile();
    DealSet(kDomino, kSquare, kCorner);
    Settle();
    ASSERT_TRUE(IsOpen("PopUpRevive"));
    // Kept for comparing addresses only; the old pieces are not read through these pointers after
    // the revive.
    std::vector<TetrisBlock*> old{Piece(0), Piece(1), Piece(2)};
    // Set after the offer has opened, so both cases reach the same dead end and differ only in the
    // seconds left when the revive happens.
    gm->currentTimePlay = GetParam().secondsLeft;
    const engine::SequenceHandle clock = gm->timeModeCouroutine;

    ReviveThroughAdvert();
    // All 64 cells of the 8 by 8 time board, unlike the level revive, which leaves lava stones and
    // items in place.
    EXPECT_EQ(CountCells(TilesID::EMPTY), 64) << "lava goes too";
    for (auto& column : gm->boardMatrix)
        for (Tiles* t : column) {
            EXPECT_FALSE(t->IsBlockShown());
            EXPECT_EQ(t->transform().childCount(), 1) << "no item icon is left";
        }
    // The clock is set to its full 180 and not topped up: 37 and 0 seconds left both end here.
    EXPECT_EQ(gm->currentTimePlay, 180);
    EXPECT_EQ(gm->timeModeCouroutine != clock, GetParam().clockRestarts);
    EXPECT_EQ(gm->totalReplay, 0);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_EQ(W().time().timeScale, 1.f);
    Settle();
    ASSERT_EQ(gm->currentBlockList.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(std::find(old.begin(), old.end(), Piece(s)), old.end()) << "a fresh set";
        EXPECT_TRUE(Pickable(Piece(s)));
        EXPECT_EQ(Piece(s)->spawnPosNumber, s);
    }
    EXPECT_TRUE(Popups().empty());
}

INSTANTIATE_TEST_SUITE_P(Clock, TimeRevive, ::testing::Values(TimeCase{37, false}, TimeCase{0, true}),
                         [](const ::testing::TestParamInfo<TimeCase>& i) {
                             return "secondsLeft" + std::to_string(i.param.secondsLeft);
                         });

}  // namespace game_over_test
