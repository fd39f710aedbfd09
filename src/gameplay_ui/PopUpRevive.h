#pragma once
// The revive pop-up: one more chance for a rewarded advert. It listens for the advert's
// notices under the key "revive".
#include "ads/Admob.h"
#include "gameplay_ui/PopUpPanel.h"
#include "platform/Render.h"

class PopUpRevive : public PopUpPanel, public Puzzle::Game::Ads::Admob::IAdInterface {
public:
    // Set by the scene.
    engine::Ref<engine::GameObject> rewardPanel, watchAdPanel;
    bool isRewarded = false;

    /// The game stands still while the offer is open.
    void Start() override;
    void WatchAdsButton();
    void onRewardedVideo() override;
    void onAdClosed() override;
    /// The reward panel's button: the revive itself.
    void onRevive();
    /// Declined: the game ends (best score, new-record or game-over pop-up).
    void CloseButton();
};
