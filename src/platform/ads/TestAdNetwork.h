#pragma once
// The local test advert network: the desktop stand-in for a mobile advertising SDK.
//
// Set-up and loads finish after short delays; a shown advert is a full-screen overlay in
// the game's own UI that plays for a few seconds of real time (the time scale does not
// touch it) and then offers a close button "CloseAdvert". A rewarded advert grants its
// reward when it has played to the end; its "SkipAdvert" button closes it early, without
// the reward. Notices run on the network's own thread.
//
// Delays count the frame clock's real time, and the network's thread delivers notices
// only while `update` waits for it, so the frame in which a notice is handed over is the
// same on every run.
#include <memory>
#include <thread>

#include "platform/GameObject.h"
#include "platform/ads/AdNetwork.h"

namespace engine::ads {

class TestAdNetwork : public AdNetwork {
public:
    static constexpr double kInitSeconds = 0.25;
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kRewardedSeconds = 5.0;
    static constexpr double kInterstitialSeconds = 3.0;

    TestAdNetwork();
    ~TestAdNetwork() override;

    void initialize(std::function<void()> done) override;
    bool initialized() const override;
    bool reachable() const override;
    std::unique_ptr<Advert> createAdvert(AdKind kind, const std::string& unit, AdEvents events) override;
    bool isShowing() const override;
    void update(double realtime) override;

    /// Ready (the default), NotReady (loads find no advert) or Offline (no connection).
    /// Leaving Ready also throws away the adverts already fetched.
    void setMode(NetworkMode mode);
    NetworkMode mode() const;
    /// Loads asked for since the network was made.
    int loadsRequested(AdKind kind) const;
    /// Closes the advert on screen as the player would (before its end: no reward).
    /// False when none is shown.
    bool closeAdvert();
    /// The object of the advert on screen, or null.
    GameObject* overlay() const { return overlay_.get(); }

    /// The current world's network when it is this test network, else null (never
    /// makes one).
    static TestAdNetwork* current();

    struct Core;

private:
    friend class TestAdvert;
    bool beginShow(uint64_t slot, AdKind kind);
    void playedToEnd();

    std::shared_ptr<Core> core_;
    std::thread worker_;
    // Main thread only.
    Ref<GameObject> overlay_;
    uint64_t showingSlot_ = 0;
    bool rewardGranted_ = false;
};

}  // namespace engine::ads
