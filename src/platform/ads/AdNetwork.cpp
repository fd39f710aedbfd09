/*
 * Keeps the current world's one advert network and the text names of the network modes. network()
 * makes it on demand with the installed factory and parks it in a component on a persistent
 * object, so the engine's frame updates drive it and its lifetime follows that object. g_host is
 * the link back to it that network() and existingNetwork() share.
 */
#include "platform/ads/AdNetwork.h"

#include "platform/MainThread.h"
#include "platform/World.h"
#include "platform/ads/TestAdNetwork.h"

namespace engine::ads {

namespace {

/// Owns the network for the world's lifetime and gives it its frame tick.
class AdNetworkHost : public Component {
public:
    explicit AdNetworkHost(std::unique_ptr<AdNetwork> n) : net(std::move(n)) {}
    void Update() override { net->update(World::current().time().realtime); }
    std::unique_ptr<AdNetwork> net;
};

Ref<AdNetworkHost> g_host;
std::function<std::unique_ptr<AdNetwork>()> g_factory;

}  // namespace

const char* toString(NetworkMode mode) {
    switch (mode) {
        case NetworkMode::Ready: return "ready";
        case NetworkMode::NotReady: return "notready";
        case NetworkMode::Offline: return "offline";
    }
    return "ready";
}

bool parseNetworkMode(const std::string& text, NetworkMode& out) {
    // Compares through toString, so both directions share one spelling. The match is exact, and
    // out keeps its old value on failure.
    for (NetworkMode m : {NetworkMode::Ready, NetworkMode::NotReady, NetworkMode::Offline})
        if (text == toString(m)) {
            out = m;
            return true;
        }
    return false;
}

AdNetwork::AdNetwork() : queue_(&World::current().mainThread()) {}

void AdNetwork::runOnMainThread(std::function<void()> fn) { queue_->post(std::move(fn)); }

AdNetwork& network() {
    if (AdNetworkHost* h = g_host.get()) return *h->net;
    World& w = World::current();
    GameObject* g = w.createObject("AdNetwork");
    w.dontDestroyOnLoad(g);
    // The factory is read only here, so installing one later does not replace a network that
    // already exists.
    std::unique_ptr<AdNetwork> net = g_factory ? g_factory() : std::make_unique<TestAdNetwork>();
    AdNetworkHost* h = g->addComponent<AdNetworkHost>(std::move(net));
    g_host = h;
    return *h->net;
}

AdNetwork* existingNetwork() {
    AdNetworkHost* h = g_host.get();
    return h ? h->net.get() : nullptr;
}

void setNetworkFactory(std::function<std::unique_ptr<AdNetwork>()> factory) { g_factory = std::move(factory); }

}  // namespace engine::ads
