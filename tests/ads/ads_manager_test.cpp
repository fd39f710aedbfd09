// The advert manager and its rewarded flow, as the pop-ups use them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "AdsTestSupport.h"
#include "ads/AdManager.h"
#include "devtools/ScriptDriver.h"
#include "platform/Physics.h"
#include "platform/ads/TestAdNetwork.h"
#include "shell/CommonUtils.h"

namespace Puzzle::Test {
// Declared by hand here; the driver test at the end uses it to add the "ads" command and the toast
// list to a ScriptDriver.
void AddAdsDriverCommands(ScriptDriver&);
}

using namespace engine;
using engine::ads::AdKind;
using engine::ads::NetworkMode;
using engine::ads::TestAdNetwork;
using Puzzle::Game::Ads::Admob;
using Puzzle::Game::Ads::AdManager;
using Puzzle::Game::Common::CommonUtils;

namespace {

/// A pop-up stand-in: remembers its notices and the thread they came on.
struct Probe : Component, Admob::IAdInterface {
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void onRewardedVideo() override { note("reward"); }
    void onAdClosed() override { note("closed"); }
    // Both lists grow together, so threads[i] is the thread that events[i] came on.
    void note(const char* what) {
        events.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

using Events = std::vector<std::string>;

// Starts each test with a manager whose adverts have been fetched. The constructor makes the
// world, the manager and the network pointer; SetUp then lets enough time pass for initialisation
// and the first loads.
struct ManagerTest : ::testing::Test {
    AdsWorld w;
    AdManager* manager = nullptr;
    TestAdNetwork* net = nullptr;

    ManagerTest() {
        // Empties the static record of toasts, so that a message from an earlier test does not
        // turn up in this one's list.
        CommonUtils::TakeShownToasts();
        manager = AdManager::Ensure();
        net = TestAdNetwork::current();
    }
    void SetUp() override {
        // Checked here and not in the constructor, because gtest's ASSERT macros return from the
        // function, which a constructor does not allow.
        ASSERT_NE(net, nullptr);
        // Set-up, then one interstitial, one rewarded video and the native advert.
        w.run(TestAdNetwork::kInitSeconds + TestAdNetwork::kLoadSeconds + 0.1);
        ASSERT_NE(manager->AdmobHandler(), nullptr);
    }
    Probe* probe(const std::string& name) {
        return w.world->createObject(name)->addComponent<Probe>();
    }
    /// Plays the rewarded advert to the end and closes it with its button.
    void watchToTheEnd() {
        // Just past the end, when the skip button has given way to the close button. A failed
        // ASSERT here leaves this helper only; the calling test goes on.
        w.run(TestAdNetwork::kRewardedSeconds + 0.05);
        ASSERT_TRUE(w.click("CloseAdvert"));
        // The network gives its notices on its own thread; these frames let the close reach the
        // listener on the main thread.
        w.frames(3);
    }
};

TEST_F(ManagerTest, OfflineSaysNoConnectionAndLoadsNothing) {
    net->setMode(NetworkMode::Offline);
    // The set-up has already asked for loads, so the tests compare with a count taken first rather
    // than with a fixed number.
    int loads = net->loadsRequested(AdKind::Rewarded);
    EXPECT_FALSE(manager->ShowRewardedAd());
    EXPECT_EQ(CommonUtils::TakeShownToasts(), Events{"No Internet Connection!"});
    EXPECT_EQ(net->loadsRequested(AdKind::Rewarded), loads);
    EXPECT_FALSE(AdManager::IsAdvertShowing());
    EXPECT_TRUE(w.logged("Show Rewarded video!!!"));
}

// Two refusals in a row must give two toasts and two loads: neither the message nor the request is
// held back because the same one came just before.
TEST_F(ManagerTest, NotReadySaysSoEachTimeAndLoadsEachTime) {
    net->setMode(NetworkMode::NotReady);
    int loads = net->loadsRequested(AdKind::Rewarded);
    EXPECT_FALSE(manager->ShowRewardedAd());
    EXPECT_FALSE(manager->ShowRewardedAd());
    EXPECT_EQ(CommonUtils::TakeShownToasts(), (Events{"Ad is not ready!", "Ad is not ready!"}));
    EXPECT_EQ(net->loadsRequested(AdKind::Rewarded), loads + 2);
    EXPECT_FALSE(AdManager::IsAdvertShowing());
}

// Follows a rewarded advert through its whole life: shown, played out, rewarded, closed, and the
// next one ready. The probe records order and thread together, so a notice that came straight from
// the network's thread would fail.
TEST_F(ManagerTest, RewardThenCloseReachTheListenerOnTheMainThreadWhilePaused) {
    Probe* revive = probe("PopUpRevive");
    manager->AdmobHandler()->RegisterAdmobListener("revive", revive);
    // Stops game time only; the advert and its notices must still advance with w.run.
    w.world->time().timeScale = 0;
    ASSERT_TRUE(manager->ShowRewardedAd());
    EXPECT_TRUE(AdManager::IsAdvertShowing());
    EXPECT_TRUE(CommonUtils::TakeShownToasts().empty());

    w.run(TestAdNetwork::kRewardedSeconds + 0.05);
    EXPECT_EQ(revive->events, Events{"reward"}) << "the reward comes when the advert has played to the end";
    ASSERT_TRUE(w.click("CloseAdvert"));
    w.frames(3);
    EXPECT_EQ(revive->events, (Events{"reward", "closed"}));
    for (auto id : revive->threads) EXPECT_EQ(id, w.mainThread);
    EXPECT_FALSE(AdManager::IsAdvertShowing());

    // The close started the next one loading.
    w.run(TestAdNetwork::kLoadSeconds + 0.05);
    // Succeeds only if the close asked for a new advert, since showing the first used it up.
    EXPECT_TRUE(manager->ShowRewardedAd());
}

TEST_F(ManagerTest, ClosingBeforeTheEndGivesNoReward) {
    Probe* revive = probe("PopUpRevive");
    manager->AdmobHandler()->RegisterAdmobListener("revive", revive);
    ASSERT_TRUE(manager->ShowRewardedAd());
    w.run(2.0);
    ASSERT_TRUE(w.click("SkipAdvert"));
    // Waits a full advert length after the skip, so a reward that was still timed to come would be
    // caught.
    w.run(TestAdNetwork::kRewardedSeconds);
    EXPECT_EQ(revive->events, Events{"closed"});
}

// Registering under a new key makes that key the current one without removing the others. Here
// "revive" comes second, so it gets both notices and "skillIncrease" gets none, though
// FindListener still returns it.
TEST_F(ManagerTest, TheLastRegisteredKeyGetsTheNotices) {
    Probe* skill = probe("PopUpWatchAdsSkill");
    Probe* revive = probe("PopUpRevive");
    Admob* admob = manager->AdmobHandler();
    admob->RegisterAdmobListener("skillIncrease", skill);
    admob->RegisterAdmobListener("revive", revive);
    EXPECT_EQ(admob->KeyListener(), "revive");
    ASSERT_TRUE(manager->ShowRewardedAd());
    watchToTheEnd();
    EXPECT_EQ(revive->events, (Events{"reward", "closed"}));
    EXPECT_TRUE(skill->events.empty());
    EXPECT_EQ(admob->FindListener("skillIncrease"), skill) << "it stays registered until replaced";
}

// The pop-up goes while the advert is on screen. The notices then have no target, and must neither
// crash nor keep the advert from closing; looking the key up afterwards gives null.
TEST_F(ManagerTest, AListenerGoneBeforeItsNoticeIsSkipped) {
    Probe* revive = probe("PopUpRevive");
    manager->AdmobHandler()->RegisterAdmobListener("revive", revive);
    ASSERT_TRUE(manager->ShowRewardedAd());
    w.world->destroy(revive->gameObject());
    watchToTheEnd();
    EXPECT_EQ(manager->AdmobHandler()->FindListener("revive"), nullptr);
    EXPECT_FALSE(AdManager::IsAdvertShowing());
}

// No probe is registered, so the line in the log can only come from a listener that was there
// beforehand.
TEST_F(ManagerTest, TheManagerItselfListensFromTheStart) {
    ASSERT_TRUE(manager->ShowRewardedAd());
    watchToTheEnd();
    EXPECT_TRUE(w.logged("got callback from here to reward video"));
}

TEST_F(ManagerTest, InterstitialIsShownWhenLoadedAndLoadsAgainWhenClosed) {
    int loads = net->loadsRequested(AdKind::Interstitial);
    manager->ShowInterstitial();
    EXPECT_TRUE(w.logged("Show Interstitial!!!"));
    ASSERT_TRUE(AdManager::IsAdvertShowing());
    w.run(TestAdNetwork::kInterstitialSeconds + 0.05);
    ASSERT_TRUE(w.click("CloseAdvert"));
    w.frames(2);
    EXPECT_FALSE(AdManager::IsAdvertShowing());
    // One load for the whole show and close: showing a loaded interstitial asks for none itself,
    // the close asks for the next.
    EXPECT_EQ(net->loadsRequested(AdKind::Interstitial), loads + 1);
    w.run(TestAdNetwork::kLoadSeconds + 0.05);
    manager->ShowInterstitial();
    EXPECT_TRUE(AdManager::IsAdvertShowing());
}

// Builds its own world because ManagerTest waits until the adverts are loaded, and this case needs
// the gap between initialisation and the first load.
TEST(AdManagerStart, AnInterstitialAskedForBeforeItLoadedIsSkippedNotQueued) {
    AdsWorld w;
    AdManager* manager = AdManager::Ensure();
    w.run(TestAdNetwork::kInitSeconds + 0.05);
    ASSERT_NE(manager->AdmobHandler(), nullptr);
    TestAdNetwork* net = TestAdNetwork::current();
    int loads = net->loadsRequested(AdKind::Interstitial);
    manager->ShowInterstitial();
    EXPECT_FALSE(AdManager::IsAdvertShowing());
    EXPECT_EQ(net->loadsRequested(AdKind::Interstitial), loads + 1) << "asking starts a load";
    // Long enough for both the first load and the one just asked for to finish, so an advert kept
    // waiting for them would have appeared.
    w.run(TestAdNetwork::kLoadSeconds * 3);
    EXPECT_FALSE(AdManager::IsAdvertShowing()) << "nothing shows up later";
}

// No frame has run yet, so there is no handler. The rewarded request tells the player, the
// interstitial fails silently: the list holds one toast after both calls.
TEST(AdManagerStart, BeforeSetUpNoAdvertCanBeShown) {
    AdsWorld w;
    CommonUtils::TakeShownToasts();
    AdManager* manager = AdManager::Ensure();
    EXPECT_EQ(manager->AdmobHandler(), nullptr);
    EXPECT_FALSE(manager->ShowRewardedAd());
    manager->ShowInterstitial();
    EXPECT_EQ(CommonUtils::TakeShownToasts(), Events{"Ad is not ready!"});
    EXPECT_FALSE(AdManager::IsAdvertShowing());
}

TEST_F(ManagerTest, ALaterManagerDestroysItselfAndTheFirstSurvivesSceneLoads) {
    GameObject* copy = w.world->createObject("AdManager");
    // Added directly, since Ensure would not make a second manager.
    copy->addComponent<AdManager>();
    w.world->registerScene("Other", [] {});
    w.world->loadSceneAsync("Other");
    // Gives the asynchronous scene load and the removal of the copy time to take effect before the
    // roots are counted.
    w.frames(2);
    EXPECT_EQ(AdManager::Instance.get(), manager);
    int managers = 0;
    for (auto& r : w.world->roots())
        if (!r->isDestroyed() && r->getComponent<AdManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_NE(manager->AdmobHandler(), nullptr);
}

// Counts direct children by name, leaving out those marked destroyed, which can still be in the
// list.
int liveChildren(GameObject* parent, const std::string& name) {
    int n = 0;
    for (auto& c : parent->children())
        if (!c->isDestroyed() && c->name == name) ++n;
    return n;
}

TEST_F(ManagerTest, NativeAdvertFillsTheBottomPanelAndANewOneReplacesIt) {
    GameObject* panel = manager->panelNativeAd.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_NE(manager->txtAdHeadLine.get(), nullptr);
    // A copy, because the label it comes from is replaced by the reload below.
    std::string first = manager->txtAdHeadLine->text;
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(manager->txtCallToAction->text.empty());
    EXPECT_FALSE(manager->adIcon->sprite.empty());
    GameObject* collider = manager->ColliderNativeAd.get();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->activeSelf());
    // The collider sits 0.4 above the negative half-height of the view: with an orthographicSize
    // of 5 its y would be -4.6.
    EXPECT_NEAR(collider->transform().position().y, 0.4f - w.world->camera().orthographicSize, 1e-5f);

    manager->ReloadBottomAd();
    w.run(TestAdNetwork::kLoadSeconds + 0.05);
    EXPECT_EQ(liveChildren(manager->gameObject(), "CanvasNativeAds"), 1);
    EXPECT_EQ(liveChildren(manager->gameObject(), "ColliderNativeAd"), 1);
    // The old panel may be gone by now, so the pointer is compared and not followed.
    EXPECT_NE(manager->panelNativeAd.get(), panel);
    EXPECT_NE(manager->txtAdHeadLine->text, first);

    manager->SetColliderPosition({0, -3.5f});
    EXPECT_NEAR(manager->ColliderNativeAd->transform().position().y, -3.5f, 1e-5f);
}

// The commands answer with an empty string on success and with a text on failure, so an unknown
// mode is expected to give something. Reading state() leaves the toasts in place, while
// state(true) takes them, and the look after it finds an empty list.
TEST_F(ManagerTest, DriverSetsTheNetworkModeAndReportsToasts) {
    std::ostringstream out, err;
    Puzzle::Test::ScriptDriver d(out, err);
    Puzzle::Test::AddAdsDriverCommands(d);
    EXPECT_EQ(d.execute("ads offline"), "");
    EXPECT_EQ(net->mode(), NetworkMode::Offline);
    EXPECT_NE(d.execute("ads sometimes"), "");
    manager->ShowRewardedAd();
    EXPECT_EQ(d.state()["toasts"], nlohmann::json::array({"No Internet Connection!"})) << "a look keeps them";
    EXPECT_EQ(d.state(true)["toasts"], nlohmann::json::array({"No Internet Connection!"}));
    EXPECT_EQ(d.state()["toasts"], nlohmann::json::array()) << "only toasts since the previous state";
    EXPECT_EQ(d.execute("ads ready"), "");
    EXPECT_EQ(net->mode(), NetworkMode::Ready);
}

}  // namespace
