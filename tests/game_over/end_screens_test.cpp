// What the end of a game shows: the offer and the end pop-ups over everything else
// (HUD, a lifted piece's layer, the native advert), and the board in grey.
#include <functional>
#include <string>

#include "EndOfGameFixture.h"

namespace game_over_test {

namespace {
// Gives the last match, so of several equal items the topmost one is compared: a higher index is
// drawn later and lies on top. No match gives -1, below any real index, which lets a test check
// absence with a less-than-zero comparison.
int IndexOf(const engine::DrawList& list, const std::function<bool(const engine::DrawItem&)>& pred) {
    int found = -1;
    for (size_t i = 0; i < list.items.size(); ++i)
        if (pred(list.items[i])) found = int(i);
    return found;
}
int TextIndex(const engine::DrawList& list, const std::string& text) {
    return IndexOf(list, [&](const engine::DrawItem& d) {
        return d.kind == engine::DrawItem::Kind::Text && d.text == text;
    });
}
std::string Shot(const std::string& name) { return std::string(FC_BINARY_DIR) + "/game_over_" + name + ".png"; }
}  // namespace

TEST_F(EndOfGameTest, ThePopUpsDrawOverTheHudAndTheNativeAdvertAndTheBoardGreysOut) {
    OpenGame();
    // A score of 9 beats the stored best, so closing the offer leads to the record pop-up before
    // the game-over one.
    gm->scoreCount = 9;
    FillAroundHoles();
    DealSet(kDomino, kSquare, kCorner);
    Settle();
    W().runFor(0.5);
    auto* ads = Puzzle::Game::Ads::AdManager::Instance.get();
    ASSERT_NE(ads->txtAdHeadLine.get(), nullptr);
    // Copied as a string because the same headline is looked up again in the draw lists built
    // later.
    const std::string headline = ads->txtAdHeadLine->text;
    ASSERT_FALSE(headline.empty()) << "the native advert is on screen";

    const engine::DrawList& offer = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("revive")));
    const int revive = TextIndex(offer, "REVIVE");
    ASSERT_GE(revive, 0);
    EXPECT_GT(revive, TextIndex(offer, headline));
    EXPECT_GT(TextIndex(offer, "NO MORE MOVES"), IndexOf(offer, [](const engine::DrawItem& d) {
                  return d.sprite == "green_";
              }));

    ASSERT_TRUE(Click("CloseButton"));
    // The 10 x 10 board keeps 25 holes, so 75 cells need about 0.75 s. Stopping at 0.8 s is past
    // the last cell but still inside the one-second wait before the next pop-up.
    W().runFor(0.8);  // 75 cells, 0.01 s each
    const engine::DrawList& grey = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("greyout")));
    int greyCells = 0;
    // Counts drawn items, so the grey has to reach the draw list and not just the cell's material.
    for (auto& d : grey.items) greyCells += d.grey && d.sprite == "green_";
    EXPECT_EQ(greyCells, 75);

    ASSERT_TRUE(RunUntilOpen("PopUpNewRecord"));
    W().runFor(0.5);
    const engine::DrawList& record = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("new_record")));
    EXPECT_GE(TextIndex(record, "NEW RECORD!"), 0);
    EXPECT_GT(TextIndex(record, "9"), TextIndex(record, headline));

    ASSERT_TRUE(Click("CloseNewRecordButton"));
    W().runFor(0.5);
    const engine::DrawList& over = W().buildDrawList();
    ASSERT_TRUE(W().screenshot(Shot("game_over")));
    EXPECT_GT(TextIndex(over, "GAME OVER"), TextIndex(over, headline));
    EXPECT_GT(TextIndex(over, "TRY AGAIN"), 0);
    EXPECT_LT(TextIndex(over, "NEW RECORD!"), 0) << "the new-record pop-up has gone";
}

}  // namespace game_over_test
