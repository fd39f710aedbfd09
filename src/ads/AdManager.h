#pragma once
// The application-wide advert manager: network set-up, the native advert panel at the
// bottom of the screen, and the way in to interstitial and rewarded adverts.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "ads/Admob.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/ads/AdNetwork.h"

namespace Puzzle::Game::Ads {

class AdManager : public engine::Component, public Admob::IAdInterface {
public:
    /// The one manager of the run (a later copy destroys its object at creation).
    static engine::Ref<AdManager> Instance;

    std::unique_ptr<Admob> _admob;
    std::optional<engine::ads::NativeAdContent> nativeAds;
    engine::Ref<engine::GameObject> panelNativeAd;
    engine::Ref<engine::GameObject> ColliderNativeAd;
    engine::Ref<engine::UIImage> adIcon, adChoise;
    engine::Ref<engine::UIText> txtAdHeadLine, txtAdAdvertiser, txtCallToAction;
    /// Set on the network's thread when a native advert arrives; the frame loop shows it.
    std::atomic<bool> isNativeLoaded{false};

    void Awake() override;
    void Update() override;

    /// Logs "Show Interstitial!!!" and shows an interstitial if one is loaded.
    void ShowInterstitial();
    /// Logs "Show Rewarded video!!!"; true when the rewarded advert is shown.
    bool ShowRewardedAd();
    /// Requests a new native advert for the bottom panel.
    void ReloadBottomAd();
    /// Moves the native advert's touch area, if there is one, to a world position.
    void SetColliderPosition(engine::Vec2 position);
    /// For registering listeners; null until the network reports that it is initialised.
    Admob* AdmobHandler() const { return _admob.get(); }

    void onRewardedVideo() override;
    void onAdClosed() override;

    /// Makes the manager if none exists yet (it survives scene loads).
    static AdManager* Ensure();
    /// True while a full-screen advert covers the game.
    static bool IsAdvertShowing();

private:
    void OnAdsInitialized();
    void RequestNativeAd();
    void RebuildNativePanel();
    void ShowNativeAd();

    std::mutex nativeMu_;
    std::optional<engine::ads::NativeAdContent> arrivedNative_;  // guarded by nativeMu_
    // Last, so it goes first: its notices touch the two fields above.
    std::unique_ptr<engine::ads::Advert> nativeLoader_;
};

/// Registers the native advert templates "CanvasNativeAds" and "ColliderNativeAd" with the
/// current world (the manager does so itself when they are missing).
void RegisterNativeAdTemplates();

}  // namespace Puzzle::Game::Ads
