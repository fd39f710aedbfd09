// Sharing, rating and toasts on the desktop.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "shell/CommonUtils.h"
#include "shell/DeploymentSettings.h"
#include "shell/Toast.h"

using namespace engine;
using Puzzle::Game::Common::CommonUtils;
using Puzzle::Game::Common::DeploymentSettings;
using Puzzle::Game::Common::Toast;
using Puzzle::Game::Definition::GameMode;

namespace {

const char* kLink = "https://example.org/ferncastle/store";

// Gives each test a known store link and an empty toast record. The settings are shared by the
// process, so the old link is put back afterwards.
struct CommonUtilsTest : ::testing::Test {
    AdsWorld w;
    // Read before the constructor's body overwrites it, since member initialisers run first.
    std::string savedLink = DeploymentSettings::Current().storePageUrl;
    CommonUtilsTest() {
        DeploymentSettings::Current().storePageUrl = kLink;
        CommonUtils::TakeShownToasts();
    }
    ~CommonUtilsTest() override { DeploymentSettings::Current().storePageUrl = savedLink; }
};

// A score and mode with the sentence they must produce; the link is left out because the test
// appends it.
struct ShareCase {
    int score;
    GameMode mode;
    const char* message;
};

class HighScoreShare : public CommonUtilsTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(HighScoreShare, PutsMessageAndLinkOnTheClipboard) {
    const ShareCase& c = GetParam();
    CommonUtils::ShareHighScore(c.score, c.mode);
    // Exactly one write: the message and the link go to the clipboard together, joined by a line
    // break, not one after the other.
    ASSERT_EQ(w.backend->clipboard.size(), 1u);
    EXPECT_EQ(w.backend->clipboard[0], std::string(c.message) + "\n" + kLink);
    EXPECT_EQ(CommonUtils::TakeShownToasts(), std::vector<std::string>{CommonUtils::SHARE_COPIED_SCORE});
    auto sheet = CommonUtils::HighScoreShare(c.score, c.mode);
    EXPECT_EQ(sheet.subject, "Ferncastle");
    EXPECT_EQ(sheet.title, "Share your high score");
}

// The last row uses a mode value, 9, other than the three named above it. The sentence then has no
// mode phrase and runs on from the game's name to the invitation.
INSTANTIATE_TEST_SUITE_P(
    Modes, HighScoreShare,
    ::testing::Values(
        ShareCase{1234, GameMode::TIME_MODE,
                  "I got 1234 score in Fern Castle Time Mode. Come and play with me to see if you can beat my high score!"},
        ShareCase{50, GameMode::LEVEL_MODE,
                  "I got 50 score in Fern Castle Level Mode. Come and play with me to see if you can beat my high score!"},
        ShareCase{0, GameMode::HIVE_MODE,
                  "I got 0 score in Fern Castle Hive Mode. Come and play with me to see if you can beat my high score!"},
        ShareCase{7, static_cast<GameMode>(9),
                  "I got 7 score in Fern Castle Come and play with me to see if you can beat my high score!"}));

// Comparing the whole list shows that the link is the only thing copied, with no message before
// it.
TEST_F(CommonUtilsTest, SharingTheGameSendsTheLinkAloneUnderTheSameTitle) {
    CommonUtils::ShareApp();
    EXPECT_EQ(w.backend->clipboard, std::vector<std::string>{kLink});
    EXPECT_EQ(CommonUtils::TakeShownToasts(), std::vector<std::string>{CommonUtils::SHARE_COPIED_LINK});
    EXPECT_EQ(CommonUtils::AppShare().title, CommonUtils::HighScoreShare(1, GameMode::LEVEL_MODE).title);
}

TEST_F(CommonUtilsTest, RatingOpensTheStorePage) {
    CommonUtils::RateApp();
    EXPECT_EQ(w.backend->urls, std::vector<std::string>{kLink});
}

// A toast type as passed to _ShowToast and the time it must last: 1 is long, while 0 and the
// negative value are short.
struct ToastCase {
    int type;
    float seconds;
};

class ToastLength : public CommonUtilsTest, public ::testing::WithParamInterface<ToastCase> {};

// Checks both sides of the end with game time stopped. For the short toast that is 1.9 s, when it
// is fading but still current, and 2.05 s, when it has gone.
TEST_P(ToastLength, StaysItsTimeInRealTimeThenGoes) {
    w.world->time().timeScale = 0;
    CommonUtils::_ShowToast("Hello there", GetParam().type);
    EXPECT_EQ(Toast::Current(), "Hello there");
    w.run(GetParam().seconds - 0.1);
    EXPECT_EQ(Toast::Current(), "Hello there");
    GameObject* pill = w.find("ToastPill");
    ASSERT_NE(pill, nullptr);
    // Asked while the pill is still up, at its own centre, so null means the touch passes through
    // and not that nothing is there.
    EXPECT_EQ(w.world->renderer().uiHitTest(pill->getComponent<UIRect>()->screenRect().center()), nullptr)
        << "a toast never takes a touch";
    w.run(0.15);
    EXPECT_EQ(Toast::Current(), "");
    // The pill is switched off and not destroyed; find returns active elements only.
    EXPECT_EQ(w.find("ToastPill"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ToastLength,
                         ::testing::Values(ToastCase{0, Toast::kShortSeconds}, ToastCase{-3, Toast::kShortSeconds},
                                           ToastCase{1, Toast::kLongSeconds}));

TEST_F(CommonUtilsTest, ANewToastReplacesTheOneOnScreen) {
    CommonUtils::ShowLongToast("first");
    w.run(1.0);
    CommonUtils::ShowShortToast("second");
    EXPECT_EQ(Toast::Current(), "second");
    // This is 3.05 s after the first toast, which would have lasted until 3.5 s, so an empty
    // result shows that the second one's time counts.
    w.run(Toast::kShortSeconds + 0.05);
    EXPECT_EQ(Toast::Current(), "") << "the new one keeps its own, shorter time";
    // The record keeps the replaced message as well, in the order shown.
    EXPECT_EQ(CommonUtils::TakeShownToasts(), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
