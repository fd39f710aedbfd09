// Which offered pieces still fit, and when a board with no room ends the turn.
#include "EndOfGameFixture.h"

namespace game_over_test {

namespace {
struct FitCase {
    const char* name;
    scenes::CellOffsets piece;
    int turns;
    std::vector<std::pair<int, int>> holes;  // every other cell is filled
    bool fits;
};

const FitCase kFitCases[] = {
    {"domino in a two-cell hole", kDomino, 0, {{4, 4}, {5, 4}}, true},
    {"domino against the right edge", kDomino, 0, {{8, 3}, {9, 3}}, true},
    // Anchored on the last column the second cell is off the board: no wrap to the next row.
    {"domino does not wrap past the edge", kDomino, 0, {{9, 3}, {0, 4}}, false},
    // Only the turn it has now counts: upright it needs a vertical hole.
    {"upright hole, flat domino", kDomino, 0, {{3, 2}, {3, 3}}, false},
    {"upright hole, turned domino", kDomino, 1, {{3, 2}, {3, 3}}, true},
    // A cell over a filled one is not counted, so two free cells with a block between
    // them are no room for three.
    {"line of three over a gap", {{0, 0}, {-1, 0}, {1, 0}}, 0, {{2, 6}, {4, 6}}, false},
    {"line of three in its hole", {{0, 0}, {-1, 0}, {1, 0}}, 0, {{2, 6}, {3, 6}, {4, 6}}, true},
};
}  // namespace

class FitSearch : public EndOfGameTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitSearch, FindsARoomOnlyWhereEveryCellLands) {
    const FitCase& c = GetParam();
    OpenGame();
    for (int col = 0; col < 10; ++col)
        for (int row = 0; row < 10; ++row)
            if (std::find(c.holes.begin(), c.holes.end(), std::make_pair(col, row)) == c.holes.end()) Fill(col, row);
    TetrisBlock* probe = Deal(0, c.piece);
    for (int i = 0; i < c.turns; ++i) probe->TurnClockwise();
    Deal(1, {{0, 0}});  // a single cell fits any hole: no game over
    Deal(2, {{0, 0}});
    gm->CheckTetrisAvailable();
    EXPECT_EQ(Pickable(probe), c.fits);
    EXPECT_FLOAT_EQ(Alpha(probe), c.fits ? 1.f : 0.4f);
    EXPECT_FALSE(gm->isGameOver);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FitSearch, ::testing::ValuesIn(kFitCases),
                         [](const ::testing::TestParamInfo<FitCase>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(EndOfGameTest, TwoPiecesWithoutRoomAreDimmedAndCannotBeTakenTheGameGoesOn) {
    OpenGame();
    FillAroundHoles();
    DealSet(kDomino, {{0, 0}}, kSquare);
    Settle();
    EXPECT_FLOAT_EQ(Alpha(Piece(0)), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(Piece(2)), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(Piece(1)), 1.f);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_TRUE(Popups().empty());

    // A real press on a dimmed piece lifts nothing; the single cell still goes in a hole.
    Press(0);
    EXPECT_FALSE(Piece(0)->isBeingHeld);
    Release();
    Drag(1, 4, 4);
    EXPECT_EQ(Tile(4, 4)->tilesID, TilesID::NORMAL_BLOCK);
    EXPECT_EQ(gm->scoreCount, 1);
}

TEST_F(EndOfGameTest, NoRoomForAnyPieceOpensTheReviveOfferAFifthOfASecondAfterTheLastPieceSettles) {
    OpenGame();
    FillAroundHoles();
    Deal(0, kDomino);
    Deal(1, kSquare);
    TetrisBlock* last = Deal(2, kCorner);
    gm->CheckTetrisAvailable();
    EXPECT_TRUE(gm->isGameOver) << "the fit search decides at once";
    EXPECT_TRUE(Popups().empty()) << "but the end waits for the rightmost piece";

    double settled = -1;
    for (int i = 0; i < 600 && !IsOpen("PopUpRevive"); ++i) {
        Step();
        if (settled < 0 && last->transform().position() == last->spawnPosVector) settled = W().time().time;
    }
    ASSERT_TRUE(IsOpen("PopUpRevive"));
    ASSERT_GE(settled, 0);
    EXPECT_NEAR(W().time().time - settled, 0.2, 1.0 / 60 + 1e-6);
    EXPECT_EQ(W().time().timeScale, 0.f);
    EXPECT_EQ(Popups(), Names{"PopUpRevive"});
    EXPECT_EQ(gm->totalReplay, 1) << "the offer itself uses nothing";
}

TEST_F(EndOfGameTest, AMagicPieceAlwaysCountsAsPlaceable) {
    for (int magicSlot = 0; magicSlot < 3; ++magicSlot) {
        SCOPED_TRACE(magicSlot);
        OpenGame();
        FillAroundHoles();
        Deal(0, kDomino);
        Deal(1, kSquare);
        Deal(2, kCorner);
        Piece(magicSlot)->SetThisBlockMagic();
        gm->CheckTetrisAvailable();
        Settle();
        EXPECT_FALSE(gm->isGameOver);
        EXPECT_TRUE(Popups().empty());
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(Pickable(Piece(s)), s == magicSlot) << s;
            EXPECT_FLOAT_EQ(Alpha(Piece(s)), s == magicSlot ? 1.f : 0.4f) << s;
        }
    }
}

TEST_F(EndOfGameTest, WhileTurningEveryPieceStaysTappableAndTheGameIsNotDecided) {
    OpenGame();
    FillAroundHoles();
    Deal(0, kDomino);
    Deal(1, {{0, 0}});
    Deal(2, kSquare);
    gm->CheckTetrisAvailableRotate();
    EXPECT_EQ(gm->GetDisableRotateBlock(), 2);
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(Pickable(Piece(s))) << s;
    EXPECT_FLOAT_EQ(Alpha(Piece(0)), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(Piece(1)), 1.f);

    Deal(1, kCorner);
    gm->CheckTetrisAvailableRotate();
    EXPECT_EQ(gm->GetDisableRotateBlock(), 3);
    EXPECT_FALSE(gm->isGameOver);
}

TEST_F(EndOfGameTest, AWonLevelIsNotLostForLackOfRoom) {
    OpenGame();
    gm->isVictory = true;
    gm->firstTargetCurrentAmount = gm->secondTargetCurrentAmount = 0;
    gm->scoreTargetCount = 0;
    DeadEnd();
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(EndOfGameTest, ABombThatWentOffDecidesTheTurnOnItsOwn) {
    OpenGame();
    gm->isBombDestroy = true;
    DeadEnd();
    EXPECT_FALSE(IsOpen("PopUpRevive"));
    EXPECT_FALSE(gm->isBombDestroy) << "used up by this turn";
    EXPECT_EQ(W().time().timeScale, 1.f);
}

}  // namespace game_over_test
