#pragma once
// Interstitial and rewarded adverts, and the listeners that receive reward notices.
#include <map>
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/ads/AdNetwork.h"

namespace Puzzle::Game::Ads {

class AdManager;

/// Made by `AdManager` once the advert network reports that it is initialised.
class Admob {
public:
    /// Receives the notices of the rewarded advert, on the main thread at the end of a
    /// frame; the reward always comes before the close.
    class IAdInterface {
    public:
        virtual ~IAdInterface() = default;
        virtual void onRewardedVideo() = 0;
        virtual void onAdClosed() = 0;
    };

    /// Makes the interstitial and the rewarded video and starts loading one of each.
    explicit Admob(AdManager* owner);
    ~Admob();
    Admob(const Admob&) = delete;
    Admob& operator=(const Admob&) = delete;

    /// Replaces any listener under `key` and makes `key` the one that gets the next
    /// notices. A listener that is a component is dropped once it is destroyed.
    void RegisterAdmobListener(const std::string& key, IAdInterface* listener);
    void unregisterAdmobListener(const std::string& key);
    /// Shows a loaded interstitial; otherwise starts loading one (nothing is shown).
    void ShowInterstitial();
    /// True when the rewarded video is shown; otherwise a toast says why.
    bool ShowRewardedAd();

    const std::string& KeyListener() const { return keyListener; }
    /// The live listener under `key`, or null.
    IAdInterface* FindListener(const std::string& key) const;

private:
    struct Listener {
        IAdInterface* listener = nullptr;
        engine::Ref<engine::Object> life;  // set when the listener is a component
        bool tracked = false;
    };

    static bool HasConnection();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    // Notices, on the main thread.
    void HandleInterstitialClosed();
    void HandleRewarded();
    void HandleRewardedClosed();
    void NotifyAtEndOfFrame(bool rewarded);

    AdManager* adManager;
    engine::Ref<AdManager> owner_;  // what the network's thread may safely hold
    std::unique_ptr<engine::ads::Advert> interstitial;
    std::unique_ptr<engine::ads::Advert> rewardBasedVideo;
    std::string keyListener = "IAdInterface";
    std::map<std::string, Listener> listenerContainer;
};

}  // namespace Puzzle::Game::Ads
