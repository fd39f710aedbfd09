/*
 * Runs the application's adverts from one object that outlives scene loads. Awake starts the
 * network, and its completion hops to the main thread, where OnAdsInitialized makes the Admob
 * handler and the native loader. An advert that arrives is only stored under nativeMu_ and
 * flagged; the next Update takes it, rebuilds the panel and fills it. Interstitial and rewarded
 * calls pass to the handler once it exists.
 */
#include "ads/AdManager.h"

#include <functional>

#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "shell/CommonUtils.h"
#include "shell/DeploymentSettings.h"

namespace Puzzle::Game::Ads {

namespace ads = engine::ads;
using engine::GameObject;

engine::Ref<AdManager> AdManager::Instance;

namespace {

// The touch area sits this far above the bottom edge of the view.
constexpr float kColliderAboveBottom = 0.4f;

// Depth first, the root included; a null root gives null, so a missing panel needs no check by the
// caller.
GameObject* findByName(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name == name) return root;
    for (auto& ch : root->children())
        if (GameObject* g = findByName(ch.get(), name)) return g;
    return nullptr;
}

template <class T>
T* componentByName(GameObject* root, const std::string& name) {
    GameObject* g = findByName(root, name);
    return g ? g->getComponent<T>() : nullptr;
}

}  // namespace

// A second manager destroys its own object and leaves before touching the network, so Instance
// keeps naming the first.
void AdManager::Awake() {
    if (AdManager* first = Instance.get(); first && first != this) {
        engine::world().destroy(gameObject());
        return;
    }
    Instance = this;
    engine::world().dontDestroyOnLoad(gameObject());
    if (!engine::world().hasTemplate("CanvasNativeAds") || !engine::world().hasTemplate("ColliderNativeAd"))
        RegisterNativeAdTemplates();

    ads::AdNetwork& net = ads::network();
    // The completion may come after this manager is gone, so it holds a Ref and tests it once on
    // the main thread.
    engine::Ref<AdManager> self(this);
    net.initialize([&net, self] {
        net.runOnMainThread([self] {
            if (AdManager* m = self.get()) m->OnAdsInitialized();
        });
    });
}

void AdManager::OnAdsInitialized() {
    // A repeated completion would replace the handler along with its listeners and adverts.
    if (_admob) return;
    _admob = std::make_unique<Admob>(this);
    _admob->RegisterAdmobListener("AdManager", this);

    ads::AdEvents events;
    // Arrives on the network's thread: keep the advert and let the frame loop build the
    // panel. The loader dies with this manager and drops its notices then.
    events.onNativeLoaded = [this](const ads::NativeAdContent& content) {
        // The content goes in before the flag is raised, and a second advert before the next frame
        // overwrites the first.
        std::lock_guard lk(nativeMu_);
        arrivedNative_ = content;
        isNativeLoaded = true;
    };
    nativeLoader_ = ads::network().createAdvert(ads::AdKind::Native,
                                                Common::DeploymentSettings::Current().nativeUnit, std::move(events));
    RequestNativeAd();
}

void AdManager::Update() {
    if (!isNativeLoaded.exchange(false)) return;
    {
        std::lock_guard lk(nativeMu_);
        // An advert arriving between the exchange and this lock is taken now but leaves the flag
        // set, so the next Update finds nothing here.
        if (!arrivedNative_) return;
        nativeAds = std::move(arrivedNative_);
        // A moved-from optional still counts as holding a value; without the reset the check above
        // would pass on an emptied advert.
        arrivedNative_.reset();
    }
    RebuildNativePanel();
    ShowNativeAd();
}

void AdManager::RequestNativeAd() {
    if (nativeLoader_) nativeLoader_->load(ads::AdRequest::empty());
}

// Both new objects stay inactive until ShowNativeAd has filled them in.
void AdManager::RebuildNativePanel() {
    engine::World& w = engine::world();
    if (GameObject* old = panelNativeAd.get()) w.destroy(old);
    if (GameObject* old = ColliderNativeAd.get()) w.destroy(old);
    GameObject* panel = w.instantiate("CanvasNativeAds", &transform());
    GameObject* collider = w.instantiate("ColliderNativeAd", &transform());
    panelNativeAd = panel;
    ColliderNativeAd = collider;
    GameObject* content = panel && !panel->children().empty() ? panel->children().front().get() : nullptr;
    adIcon = componentByName<engine::UIImage>(content, "adIcon");
    adChoise = componentByName<engine::UIImage>(content, "adChoise");
    txtAdHeadLine = componentByName<engine::UIText>(content, "txtHeadLine");
    txtAdAdvertiser = componentByName<engine::UIText>(content, "txtAdvertiser");
    txtCallToAction = componentByName<engine::UIText>(content, "txtCallToAction");
    if (panel) panel->setActive(false);
    if (collider) {
        collider->setActive(false);
        // With the camera centred on y = 0, an orthographic size of 5 puts the area at 0.4 - 5 =
        // -4.6.
        collider->transform().setPosition({0, kColliderAboveBottom - w.camera().orthographicSize});
    }
}

void AdManager::ShowNativeAd() {
    if (!nativeAds) return;
    if (auto* img = adIcon.get()) img->sprite = nativeAds->iconTexture;
    if (auto* img = adChoise.get()) img->sprite = nativeAds->adChoicesTexture;
    if (auto* t = txtAdHeadLine.get()) t->text = nativeAds->headline;
    if (auto* t = txtAdAdvertiser.get()) t->text = nativeAds->advertiser;
    if (auto* t = txtCallToAction.get()) t->text = nativeAds->callToAction;
    // Each rebuild makes a new collider, so the click area is registered again for every advert.
    if (nativeLoader_) nativeLoader_->registerClickArea(ColliderNativeAd.get());
    if (GameObject* p = panelNativeAd.get()) p->setActive(true);
    if (GameObject* c = ColliderNativeAd.get()) c->setActive(true);
}

void AdManager::ShowInterstitial() {
    Debug::Log("Show Interstitial!!!");
    if (_admob) _admob->ShowInterstitial();
}

bool AdManager::ShowRewardedAd() {
    Debug::Log("Show Rewarded video!!!");
    if (_admob) return _admob->ShowRewardedAd();
    // The network has not finished its set-up: answer as the advert handler would.
    if (!ads::network().reachable()) Common::CommonUtils::ShowShortToast("No Internet Connection!");
    else Common::CommonUtils::ShowShortToast("Ad is not ready!");
    return false;
}

void AdManager::ReloadBottomAd() { RequestNativeAd(); }

// The move lasts until the next native advert, when the rebuild puts the area back near the bottom
// edge.
void AdManager::SetColliderPosition(engine::Vec2 position) {
    if (GameObject* c = ColliderNativeAd.get()) c->transform().setPosition(position);
}

void AdManager::onRewardedVideo() { Debug::Log("got callback from here to reward video"); }

void AdManager::onAdClosed() {}

AdManager* AdManager::Ensure() {
    if (AdManager* m = Instance.get()) return m;
    GameObject* g = engine::world().createObject("AdManager");
    return g->addComponent<AdManager>();
}

bool AdManager::IsAdvertShowing() {
    ads::AdNetwork* net = ads::existingNetwork();
    return net && net->isShowing();
}

}  // namespace Puzzle::Game::Ads
