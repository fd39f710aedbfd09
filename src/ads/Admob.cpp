/*
 * Requests one interstitial and one rewarded advert, asks for a new one after each closes, and
 * passes the rewarded notices on. Network notices are queued for the main thread, where a handler
 * reloads the closed advert or starts a coroutine that calls the listener at the end of the frame.
 * Listeners sit in a map by key, but only the one under keyListener, the key registered last, is
 * notified.
 */
#include "ads/Admob.h"

#include "ads/AdManager.h"
#include "platform/Log.h"
#include "platform/Sequence.h"
#include "platform/World.h"
#include "shell/CommonUtils.h"
#include "shell/DeploymentSettings.h"

namespace Puzzle::Game::Ads {

using Common::CommonUtils;
using Common::DeploymentSettings;
namespace ads = engine::ads;

namespace {

// Works on copies of the listener's data, since the map entry may be replaced or erased while this
// waits for the end of the frame.
engine::Task CallListener(Admob::IAdInterface* listener, engine::Ref<engine::Object> life, bool tracked,
                          bool rewarded) {
    co_await engine::endOfFrame();
    if (tracked && !life.get()) co_return;  // the listener went away during the frame
    if (rewarded) listener->onRewardedVideo();
    else listener->onAdClosed();
}

}  // namespace

Admob::Admob(AdManager* owner) : adManager(owner), owner_(owner) {
    ads::AdNetwork& net = ads::network();
    const DeploymentSettings& deploy = DeploymentSettings::Current();
    // Notices come on the network's thread: each one only queues its handler for the
    // main thread, and the handler finds this object again through the manager.
    auto onMain = [&net, ref = owner_](void (Admob::*handler)()) {
        return [&net, ref, handler] {
            net.runOnMainThread([ref, handler] {
                if (AdManager* m = ref.get())
                    if (Admob* a = m->AdmobHandler()) (a->*handler)();
            });
        };
    };

    ads::AdEvents interstitialEvents;
    interstitialEvents.onClosed = onMain(&Admob::HandleInterstitialClosed);
    interstitial = net.createAdvert(ads::AdKind::Interstitial, deploy.interstitialUnit, std::move(interstitialEvents));

    ads::AdEvents rewardedEvents;
    rewardedEvents.onRewarded = onMain(&Admob::HandleRewarded);
    rewardedEvents.onClosed = onMain(&Admob::HandleRewardedClosed);
    rewardBasedVideo = net.createAdvert(ads::AdKind::Rewarded, deploy.rewardedUnit, std::move(rewardedEvents));

    RequestInterstitial();
    RequestRewardBasedVideo();
}

Admob::~Admob() = default;

void Admob::RegisterAdmobListener(const std::string& key, IAdInterface* listener) {
    listenerContainer.erase(key);
    keyListener = key;
    Listener l;
    l.listener = listener;
    // Only listeners that are engine objects can be checked for life; any other must be
    // unregistered before it is destroyed.
    if (auto* obj = dynamic_cast<engine::Object*>(listener)) {
        l.life = obj;
        l.tracked = true;
    }
    listenerContainer[key] = l;
}

// keyListener stays as it is, so removing the current listener drops later notices until another
// one registers.
void Admob::unregisterAdmobListener(const std::string& key) { listenerContainer.erase(key); }

Admob::IAdInterface* Admob::FindListener(const std::string& key) const {
    auto it = listenerContainer.find(key);
    if (it == listenerContainer.end() || !it->second.listener) return nullptr;
    if (it->second.tracked && !it->second.life.get()) return nullptr;
    return it->second.listener;
}

void Admob::ShowInterstitial() {
    if (interstitial->isLoaded()) interstitial->show();
    else RequestInterstitial();
}

bool Admob::ShowRewardedAd() {
    // Tested first, so an offline player gets this toast even when a video is loaded, and no load
    // is requested.
    if (!HasConnection()) {
        CommonUtils::ShowShortToast("No Internet Connection!");
        return false;
    }
    if (rewardBasedVideo->isLoaded()) return rewardBasedVideo->show();
    CommonUtils::ShowShortToast("Ad is not ready!");
    RequestRewardBasedVideo();
    return false;
}

bool Admob::HasConnection() { return ads::network().reachable(); }

void Admob::RequestInterstitial() { interstitial->load(ads::AdRequest::empty()); }

void Admob::RequestRewardBasedVideo() { rewardBasedVideo->load(ads::AdRequest::empty()); }

void Admob::HandleInterstitialClosed() { RequestInterstitial(); }

void Admob::HandleRewarded() { NotifyAtEndOfFrame(true); }

void Admob::HandleRewardedClosed() {
    // The next video is requested whether or not there is a listener to tell.
    RequestRewardBasedVideo();
    NotifyAtEndOfFrame(false);
}

void Admob::NotifyAtEndOfFrame(bool rewarded) {
    IAdInterface* listener = FindListener(keyListener);
    if (!listener) return;  // nobody asked under this key: the notice is dropped
    // The key is certain to be present, as FindListener has just found it.
    const Listener& l = listenerContainer.at(keyListener);
    adManager->startCoroutine(CallListener(listener, l.life, l.tracked, rewarded),
                              rewarded ? "AdRewardNotice" : "AdClosedNotice");
}

}  // namespace Puzzle::Game::Ads
