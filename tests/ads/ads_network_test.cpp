// The local test advert network: delays, modes, the full-screen advert and its threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "AdsTestSupport.h"
#include "platform/Physics.h"
#include "platform/ads/TestAdNetwork.h"

using namespace engine;
using namespace engine::ads;

namespace {

/// Notices of one advert, as the network's thread delivers them.
struct Recorder {
    // Notices are written on the network's thread while the test reads them on its own, so both
    // lists change under this lock.
    std::mutex mu;
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    void note(const std::string& what) {
        std::lock_guard lk(mu);
        seen.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so the caller can compare it while further notices come
    // in.
    std::vector<std::string> events() {
        std::lock_guard lk(mu);
        return seen;
    }
    // The callbacks hold a pointer to this recorder, so it must outlive the adverts made with
    // them. It does here: the adverts are locals of a test body and go before the fixture's
    // members.
    AdEvents hooks() {
        AdEvents e;
        e.onLoaded = [this] { note("loaded"); };
        e.onNativeLoaded = [this](const NativeAdContent& c) { note("native:" + c.headline); };
        e.onFailedToLoad = [this](const std::string&) { note("failed"); };
        e.onRewarded = [this] { note("rewarded"); };
        e.onClosed = [this] { note("closed"); };
        return e;
    }
};

struct NetworkTest : ::testing::Test {
    AdsWorld w;
    TestAdNetwork& net = static_cast<TestAdNetwork&>(network());
    Recorder rec;

    // Creates an advert and waits until its load is over. In Ready mode rec then already holds
    // "loaded", which is why the expected lists below start with it.
    std::unique_ptr<Advert> loaded(AdKind kind) {
        auto ad = net.createAdvert(kind, "unit", rec.hooks());
        ad->load(AdRequest::empty());
        w.run(TestAdNetwork::kLoadSeconds + 0.1);
        return ad;
    }
};

// The two waits put the delay between them: nothing 0.05 s before it ends, done 0.05 s after.
TEST_F(NetworkTest, InitialisationCompletesOnTheNetworkThreadAfterItsDelay) {
    std::atomic<bool> done{false};
    std::thread::id on;
    net.initialize([&] {
        on = std::this_thread::get_id();
        // Set last, because the test reads the thread id only once it has seen this atomic flag as
        // true.
        done = true;
    });
    w.run(TestAdNetwork::kInitSeconds - 0.05);
    EXPECT_FALSE(done);
    EXPECT_FALSE(net.initialized());
    w.run(0.1);
    ASSERT_TRUE(done);
    EXPECT_TRUE(net.initialized());
    EXPECT_NE(on, w.mainThread);
}

// One row of the load table: the mode and kind to try, the start of the expected notice, and what
// isLoaded and reachable must then say.
struct ModeCase {
    NetworkMode mode;
    AdKind kind;
    const char* notice;
    bool loaded;
    bool reachable;
};

class LoadByMode : public NetworkTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LoadByMode, OutcomeFollowsTheMode) {
    const ModeCase& c = GetParam();
    net.setMode(c.mode);
    auto ad = net.createAdvert(c.kind, "unit", rec.hooks());
    ad->load(AdRequest::empty());
    w.run(TestAdNetwork::kLoadSeconds - 0.05);
    EXPECT_TRUE(rec.events().empty()) << "a load takes its time";
    w.run(0.1);
    auto seen = rec.events();
    // Stops here if the count is wrong, since the lines below read the first element.
    ASSERT_EQ(seen.size(), 1u);
    // Compares the beginning only, because a native notice carries its headline after "native:"
    // and that text is not fixed.
    EXPECT_EQ(seen[0].substr(0, std::string(c.notice).size()), c.notice);
    EXPECT_EQ(ad->isLoaded(), c.loaded);
    EXPECT_EQ(net.reachable(), c.reachable);
    EXPECT_NE(rec.threads[0], w.mainThread);
}

// A native advert hands its content over in the notice, so isLoaded stays false even in Ready
// mode. NotReady fails the load but leaves the network reachable; only Offline makes it
// unreachable.
INSTANTIATE_TEST_SUITE_P(Modes, LoadByMode,
                         ::testing::Values(ModeCase{NetworkMode::Ready, AdKind::Rewarded, "loaded", true, true},
                                           ModeCase{NetworkMode::Ready, AdKind::Native, "native:", false, true},
                                           ModeCase{NetworkMode::NotReady, AdKind::Rewarded, "failed", false, true},
                                           ModeCase{NetworkMode::NotReady, AdKind::Native, "failed", false, true},
                                           ModeCase{NetworkMode::Offline, AdKind::Interstitial, "failed", false,
                                                    false}));

TEST_F(NetworkTest, LeavingReadyThrowsAwayFetchedAdverts) {
    auto ad = loaded(AdKind::Rewarded);
    ASSERT_TRUE(ad->isLoaded());
    // The advert was good a moment ago; the change of mode alone must make it unshowable, with no
    // new load asked for.
    net.setMode(NetworkMode::NotReady);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(ad->show());
    EXPECT_FALSE(net.isShowing());
}

TEST_F(NetworkTest, RewardedAdvertPlaysInRealTimeThenRewardsBeforeTheClose) {
    auto ad = loaded(AdKind::Rewarded);
    w.world->time().timeScale = 0;  // a paused game must not hold the advert up
    ASSERT_TRUE(ad->show());
    EXPECT_TRUE(net.isShowing());
    EXPECT_FALSE(ad->isLoaded()) << "showing uses the advert up";
    EXPECT_FALSE(ad->show()) << "one advert at a time";

    // Stops 0.1 s before the end, where neither the reward nor the close button may have come; the
    // 0.2 s below then lands 0.1 s after it.
    w.run(TestAdNetwork::kRewardedSeconds - 0.1);
    EXPECT_EQ(rec.events(), std::vector<std::string>{"loaded"});
    EXPECT_EQ(w.find("CloseAdvert"), nullptr);
    ASSERT_NE(w.find("SkipAdvert"), nullptr);

    w.run(0.2);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded", "rewarded"}));
    EXPECT_EQ(w.find("SkipAdvert"), nullptr);
    ASSERT_TRUE(w.click("CloseAdvert"));
    w.frames(2);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded", "rewarded", "closed"}));
    EXPECT_FALSE(net.isShowing());
    EXPECT_EQ(w.find("TestAdvert"), nullptr);
    // The network never moves its notices to the main thread; a listener that touches the game has
    // to do that itself.
    for (auto id : rec.threads) EXPECT_NE(id, w.mainThread);
}

TEST_F(NetworkTest, SkippingBeforeTheEndClosesWithoutReward) {
    auto ad = loaded(AdKind::Rewarded);
    ASSERT_TRUE(ad->show());
    w.run(2.0);
    ASSERT_TRUE(w.click("SkipAdvert"));
    w.run(TestAdNetwork::kRewardedSeconds);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded", "closed"}));
}

// The same steps as for a rewarded advert, but "rewarded" must be missing from the list, and there
// is no way to leave before the close button appears.
TEST_F(NetworkTest, InterstitialHasNoRewardAndNoSkip) {
    auto ad = loaded(AdKind::Interstitial);
    ASSERT_TRUE(ad->show());
    EXPECT_EQ(w.find("SkipAdvert"), nullptr);
    w.run(TestAdNetwork::kInterstitialSeconds + 0.05);
    ASSERT_TRUE(w.click("CloseAdvert"));
    w.frames(2);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded", "closed"}));
}

// Counts presses that get through to the game.
struct PressCounter : Component, IPointerDownHandler {
    int presses = 0;
    void OnPointerDown(PointerEventData&) override { ++presses; }
};

// Puts two targets under the advert: a button on a UI canvas that fills the screen, and a piece
// with a collider in the world. The tap goes to the same point throughout, so what changes between
// the steps is only what lies over the piece.
TEST_F(NetworkTest, TheAdvertTakesEveryTouchMeantForTheGame) {
    GameObject* canvas = w.world->createObject("GameCanvas");
    canvas->addComponent<Canvas>()->sortingLayer = "Popup";
    GameObject* btn = w.world->createObject("GameButton", &canvas->transform());
    btn->addComponent<UIRect>()->stretch = true;
    btn->addComponent<UIImage>();
    int clicks = 0;
    btn->addComponent<UIButton>()->onClick = [&] { ++clicks; };
    GameObject* piece = w.world->createObject("Piece");
    // Large enough to lie under the tapped point without working out its world position.
    piece->addComponent<Collider2D>()->size = {100, 100};
    auto* counter = piece->addComponent<PressCounter>();

    auto ad = loaded(AdKind::Rewarded);
    ASSERT_TRUE(ad->show());
    w.tap({270, 600});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(counter->presses, 0);

    // With the button's canvas gone, the advert alone stands between the tap and the piece, so its
    // blocking of world touches is tested by itself.
    canvas->setActive(false);
    w.tap({270, 600});
    EXPECT_EQ(counter->presses, 0);
    ASSERT_TRUE(net.closeAdvert());
    w.frames(1);
    // Proves the earlier zeros meant something: the same tap does reach the piece once nothing
    // covers it.
    w.tap({270, 600});
    EXPECT_EQ(counter->presses, 1) << "the game gets its touches back";
}

TEST_F(NetworkTest, AnAdvertDestroyedBeforeItsNoticeHearsNothing) {
    auto ad = net.createAdvert(AdKind::Native, "unit", rec.hooks());
    ad->load(AdRequest::empty());
    w.frames(3);
    // Destroyed with the load still running. The wait that follows passes the moment the notice
    // was due, and the callbacks must stay silent.
    ad.reset();
    w.run(TestAdNetwork::kLoadSeconds + 0.1);
    EXPECT_TRUE(rec.events().empty());
}

TEST_F(NetworkTest, ALaterLoadReplacesOneStillRunning) {
    auto ad = net.createAdvert(AdKind::Native, "unit", rec.hooks());
    ad->load(AdRequest::empty());
    w.run(TestAdNetwork::kLoadSeconds / 2);
    ad->load(AdRequest::empty());
    // Covers both due times: the first load would end half a load time from here, the second a
    // whole one. One notice shows that the first was dropped, though both requests are counted.
    w.run(TestAdNetwork::kLoadSeconds * 2);
    EXPECT_EQ(rec.events().size(), 1u);
    EXPECT_EQ(net.loadsRequested(AdKind::Native), 2);
}

}  // namespace
