#include "gameplay_ui/PopUpRevive.h"

#include "ads/AdManager.h"
#include "board/GameManager.h"
#include "platform/World.h"

using Board = Puzzle::Block::GameManager::GameManager;
using Puzzle::Game::Ads::AdManager;
using Puzzle::Game::Ads::Admob;

void PopUpRevive::Start() {
    engine::world().time().timeScale = 0;
    if (auto* p = rewardPanel.get()) p->setActive(false);
    if (auto* p = watchAdPanel.get()) p->setActive(true);
    OpenPanel();
}

void PopUpRevive::WatchAdsButton() {
    if (IsClosing()) return;
    AdManager* ads = AdManager::Ensure();
    if (Admob* admob = ads->AdmobHandler()) admob->RegisterAdmobListener("revive", this);
    // Not shown: the manager has said why in a toast, and the offer stays as it is.
    if (ads->ShowRewardedAd())
        if (auto* p = watchAdPanel.get()) p->setActive(false);
}

void PopUpRevive::onRewardedVideo() { isRewarded = true; }

void PopUpRevive::onAdClosed() {
    if (IsClosing()) return;
    if (!isRewarded) {
        CloseButton();
        return;
    }
    if (auto* p = rewardPanel.get()) p->setActive(true);
}

void PopUpRevive::onRevive() {
    if (IsClosing()) return;
    ClosePanel();
    if (Board* gm = Board::Instance) {
        if (gm->GetTimeModeBool()) gm->WatchAdsNoTime();
        else gm->WatchAdsNoMove();
    } else {
        // Hive board: the hive controller's WatchAdsNoMove, once the hive scene exists.
    }
}

void PopUpRevive::CloseButton() {
    if (IsClosing()) return;
    if (Board* gm = Board::Instance) {
        gm->SaveBestScore();
    } else {
        // Hive board: the hive controller's SaveBestScore, once the hive scene exists.
    }
    ClosePanel();
}
