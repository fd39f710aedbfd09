#pragma once
// The advertising SDK seam.
//
// Game code talks to `AdNetwork` and the `Advert` objects it makes. `TestAdNetwork` is the
// local stand-in used on the desktop; a binding to a real SDK implements the same two
// interfaces and is installed with `setNetworkFactory`.
//
// Threads: every notice (initialised, loaded, failed, rewarded, closed) runs on the
// network's own thread, never on the main thread. Game code hands the work over with
// `runOnMainThread`, which is the world's main-thread queue. A notice returns promptly
// and never waits for the main thread.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class MainThreadQueue;
}  // namespace engine

namespace engine::ads {

enum class AdKind { Interstitial, Rewarded, Native };

/// How the local test network behaves: adverts load, none are in stock, or no connection.
enum class NetworkMode { Ready, NotReady, Offline };
const char* toString(NetworkMode mode);
/// "ready", "notready", "offline"; false for anything else.
bool parseNetworkMode(const std::string& text, NetworkMode& out);

/// Targeting of one load; the game only ever sends an empty one.
struct AdRequest {
    static AdRequest empty() { return {}; }
};

/// A native advert: texts and textures that the game lays out in its own panel.
struct NativeAdContent {
    std::string headline;
    std::string advertiser;
    std::string callToAction;
    std::string iconTexture;       // sprite names
    std::string adChoicesTexture;
};

/// Notices about one advert; each one runs on the network's thread.
struct AdEvents {
    std::function<void()> onLoaded;                              // interstitial, rewarded
    std::function<void(const NativeAdContent&)> onNativeLoaded;  // native
    std::function<void(const std::string& reason)> onFailedToLoad;
    std::function<void()> onRewarded;  // rewarded: played to the end; comes before onClosed
    std::function<void()> onClosed;    // the full-screen advert was closed
};

/// One advert unit: an interstitial, a rewarded video or a native advert loader.
/// Methods are for the main thread. Destroying it drops the notices still to come (and
/// waits for one that is running on the network's thread).
class Advert {
public:
    virtual ~Advert() = default;
    virtual AdKind kind() const = 0;
    virtual const std::string& unit() const = 0;
    /// Starts fetching an advert; a load still running is replaced by this one.
    virtual void load(const AdRequest& request) = 0;
    /// A full-screen advert has been fetched and can be shown.
    virtual bool isLoaded() const = 0;
    /// Shows the fetched full-screen advert and uses it up; false (nothing shown) when
    /// none is loaded or another advert covers the screen.
    virtual bool show() = 0;
    /// Native: the player opens the last loaded advert by tapping `area` (a collider).
    virtual void registerClickArea(GameObject* area) = 0;
};

class AdNetwork {
public:
    /// Binds to the current world's main-thread queue.
    AdNetwork();
    virtual ~AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    /// Starts set-up; `done` runs on the network's thread once it is ready (soon after,
    /// when it already is).
    virtual void initialize(std::function<void()> done) = 0;
    virtual bool initialized() const = 0;
    /// Whether the advert servers can be reached (the device's connection).
    virtual bool reachable() const = 0;
    virtual std::unique_ptr<Advert> createAdvert(AdKind kind, const std::string& unit, AdEvents events) = 0;
    /// True while a full-screen advert covers the game.
    virtual bool isShowing() const = 0;
    /// Called once per frame on the main thread with the frame's real time.
    virtual void update(double realtime) = 0;

    /// The main-thread executor: `fn` runs on the main thread at the start of the next
    /// frame. Callable from any thread.
    void runOnMainThread(std::function<void()> fn);

private:
    MainThreadQueue* queue_;
};

/// The network of the current world, made on first use. It lives on a persistent object
/// "AdNetwork" and ends with the world.
AdNetwork& network();
/// The current world's network if one was made, else null (never makes one).
AdNetwork* existingNetwork();
/// What `network()` makes; empty (the default) makes the local test network.
void setNetworkFactory(std::function<std::unique_ptr<AdNetwork>()> factory);

}  // namespace engine::ads
