// What the square board shows: a lifted piece over everything with its 40 % preview and
// the break look, then the shatter bursts, the score label and the cheer.
#include <string>

#include "BoardFixture.h"
#include "platform/World.h"

namespace board_test {

namespace {
int IndexOf(const engine::DrawList& list, const std::function<bool(const engine::DrawItem&)>& pred, bool last) {
    int found = -1;
    for (size_t i = 0; i < list.items.size(); ++i)
        if (pred(list.items[i])) {
            found = int(i);
            if (!last) break;
        }
    return found;
}

void Layout(BoardTest& t) {
    // A lived-in board: a nearly full row and column and a scatter of colours.
    const BlockColorID colors[] = {BlockColorID::BLUE,   BlockColorID::DEEP_BLUE, BlockColorID::GREEN,
                                   BlockColorID::ORANGE, BlockColorID::RED,       BlockColorID::VIOLET,
                                   BlockColorID::YELLOW};
    for (int c = 3; c < 10; ++c) t.Fill(c, 0, colors[c % 7]);
    for (int r = 3; r < 10; ++r) t.Fill(0, r, colors[(r + 3) % 7]);
    const int scatter[][2] = {{1, 4}, {1, 5}, {2, 5}, {6, 6}, {7, 6}, {7, 7}, {8, 3}, {2, 8}, {3, 8}, {9, 9},
                              {4, 3}, {8, 1}, {9, 1}, {9, 2}, {5, 8}, {6, 8}};
    int k = 0;
    for (auto& p : scatter) t.Fill(p[0], p[1], colors[k++ % 7]);
    t.Tile(5, 4)->SetUpLavaStone();
}
}  // namespace

TEST_F(BoardTest, LiftedPieceAndClearLookFinished) {
    Open();
    Layout(*this);
    Offer(1, 5, int(BlockColorID::VIOLET));
    Offer(2, 12, int(BlockColorID::YELLOW));
    // The big corner over (0, 0) completes row 0 and column 0.
    TetrisBlock* piece = Offer(0, 11, int(BlockColorID::RED));
    Hold(0, 0, 0);
    ASSERT_TRUE(piece->isPlaced);
    const engine::DrawList& held = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(std::string(FC_BINARY_DIR) + "/board_held.png"));

    int lastPieceCell = IndexOf(held, [](const engine::DrawItem& d) { return d.sprite == "red_"; }, true);
    int firstBoardCell = IndexOf(held, [](const engine::DrawItem& d) { return d.sprite == "cell_empty"; }, false);
    int hudText = IndexOf(held, [](const engine::DrawItem& d) { return d.kind == engine::DrawItem::Kind::Text; }, true);
    ASSERT_GE(lastPieceCell, 0);
    EXPECT_GT(lastPieceCell, hudText);  // the lifted piece draws above the interface
    EXPECT_GT(lastPieceCell, firstBoardCell);
    int previews = 0, breaking = 0;
    for (auto& d : held.items) {
        if (d.kind == engine::DrawItem::Kind::Sprite && std::abs(d.tint.a - 0.4f) < 1e-3f) ++previews;
        if (d.sprite.rfind("break_", 0) == 0) ++breaking;
    }
    EXPECT_GE(previews, 5);
    EXPECT_EQ(breaking, 19);  // a row and a column share a cell

    Release();
    Step(6);
    const engine::DrawList& clear = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(std::string(FC_BINARY_DIR) + "/board_clear.png"));
    int shards = 0;
    bool cheer = false, label = false;
    for (auto& d : clear.items) {
        shards += d.sprite == "shard_sheet";
        if (d.kind == engine::DrawItem::Kind::Text) {
            cheer = cheer || d.text == "Nice!";
            label = label || d.text == "+30";
        }
    }
    EXPECT_GT(shards, 20);
    EXPECT_TRUE(cheer);
    EXPECT_TRUE(label);
    Settle();
}

TEST_F(BoardTest, TimeBoardLooksTheSame) {
    Open(true);
    for (int c = 2; c < 8; ++c) Fill(c, 0, BlockColorID(c % 7));
    TetrisBlock* p = Piece(1);
    Hold(1, 1, 0);
    (void)p;
    ASSERT_TRUE(W().screenshot(std::string(FC_BINARY_DIR) + "/board_time.png"));
    Release();
}

}  // namespace board_test
