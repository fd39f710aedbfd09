/*
 * Simulates an advert SDK with one worker thread and a queue of timed events. Set-up, loads,
 * rewards and closes are queued in Core; each frame, update moves the clock on, lets the worker
 * deliver what has come due and waits until it is done. The network, its adverts and the worker
 * share ownership of Core, so an advert may outlive its network. The mutex guards the queue and
 * the slots and is released while a notice runs.
 */
#include "platform/ads/TestAdNetwork.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <queue>
#include <vector>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ads/TestAdOverlay.h"

namespace engine::ads {

struct TestAdNetwork::Core {
    struct Slot {
        AdKind kind = AdKind::Interstitial;
        std::string unit;
        AdEvents events;
        bool loaded = false;
        // Number of the newest load. After two quick loads numbered 1 and 2, the event carrying 1
        // no longer matches and is dropped, so one notice arrives, not two.
        uint64_t loadSerial = 0;
        std::string headline;  // native: of the last advert delivered
    };
    enum class EventType { Init, LoadDone, Rewarded, Closed };
    struct Event {
        double due = 0;
        uint64_t seq = 0;
        EventType type = EventType::Init;
        uint64_t slot = 0;
        uint64_t serial = 0;
        std::function<void()> done;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const {
            // priority_queue puts the largest element on top, so the comparison is reversed:
            // earliest due first, then the lower seq. A reward and a close queued at the same
            // clock thus keep their order.
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    mutable std::mutex mu;
    std::condition_variable cv;
    std::priority_queue<Event, std::vector<Event>, Later> events;
    std::map<uint64_t, Slot> slots;
    uint64_t nextSeq = 1;
    uint64_t nextSlot = 1;
    NetworkMode mode = NetworkMode::Ready;
    bool initialized = false;
    double clock = 0;        // real time of the last update
    bool pumping = false;    // update is waiting: notices may be delivered now
    bool busy = false;       // the worker is handling one
    bool stopping = false;
    uint64_t inFlight = 0;   // slot whose notice runs right now
    std::thread::id workerId;
    int loads[3] = {0, 0, 0};
    int nextCreative = 0;
    TestAdNetwork* net = nullptr;  // null once the network is gone; main thread only

    void push(EventType type, double delay, uint64_t slot, uint64_t serial = 0, std::function<void()> done = {}) {
        // Needs mu held. Delays count from the last update, not from the moment of the call: with
        // clock at 10.0 a load falls due at 10.5 and goes out in the first update that reaches
        // that time.
        events.push({clock + delay, nextSeq++, type, slot, serial, std::move(done)});
    }
    bool hasDue() const { return !events.empty() && events.top().due <= clock + 1e-9; }

    // Applies the event's effect and picks the notice to send; called with `mu` held.
    std::function<void()> prepare(const Event& e) {
        if (e.type == EventType::Init) {
            initialized = true;
            return e.done;
        }
        auto it = slots.find(e.slot);
        if (it == slots.end()) return {};
        Slot& s = it->second;
        switch (e.type) {
            case EventType::LoadDone: {
                if (e.serial != s.loadSerial) return {};  // replaced by a later load
                // The mode counts at delivery, not at the request: a load begun in Ready fails
                // with "no connection" if the mode turns Offline before it is due.
                if (mode == NetworkMode::Ready) {
                    if (s.kind == AdKind::Native) {
                        NativeAdContent content = testNativeCreative(nextCreative++);
                        s.headline = content.headline;
                        // Callback and content are copied into the returned function, because it
                        // runs without mu, when the slot may already be erased.
                        auto cb = s.events.onNativeLoaded;
                        if (!cb) return {};
                        return [cb, content] { cb(content); };
                    }
                    s.loaded = true;
                    return s.events.onLoaded;
                }
                // A failed load also discards an advert that this unit had fetched earlier.
                s.loaded = false;
                std::string reason = mode == NetworkMode::NotReady ? "no advert to show" : "no connection";
                auto cb = s.events.onFailedToLoad;
                if (!cb) return {};
                return [cb, reason] { cb(reason); };
            }
            case EventType::Rewarded: return s.events.onRewarded;
            case EventType::Closed: return s.events.onClosed;
            case EventType::Init: break;
        }
        return {};
    }

    void run() {
        std::unique_lock lk(mu);
        for (;;) {
            cv.wait(lk, [&] { return stopping || (pumping && hasDue()); });
            if (stopping) return;
            Event e = events.top();
            events.pop();
            // The event has left the queue, so hasDue alone could let update return while the
            // notice still runs; busy holds it back.
            busy = true;
            if (std::function<void()> call = prepare(e)) {
                inFlight = e.slot;
                // Unlocked so that the notice can call back into the network or its advert, whose
                // methods lock the same non-recursive mutex.
                lk.unlock();
                call();
                lk.lock();
                inFlight = 0;
            }
            busy = false;
            cv.notify_all();
        }
    }
};

namespace {

/// The native advert's touch area: a tap opens the advert (here: a log line).
class TestNativeAdClick : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string headline;
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override { Log::info("test native advert opened: " + headline); }
};

}  // namespace

class TestAdvert : public Advert {
public:
    TestAdvert(std::shared_ptr<TestAdNetwork::Core> core, uint64_t id, AdKind kind, std::string unit)
        : core_(std::move(core)), id_(id), kind_(kind), unit_(std::move(unit)) {}

    ~TestAdvert() override {
        std::unique_lock lk(core_->mu);
        // Erasing the slot first turns queued events into no-ops; the wait then lets a running
        // notice finish before its owner goes away. On the worker thread the wait is skipped,
        // since a notice would be waiting for itself.
        core_->slots.erase(id_);
        if (std::this_thread::get_id() != core_->workerId)
            core_->cv.wait(lk, [&] { return core_->inFlight != id_; });
    }

    AdKind kind() const override { return kind_; }
    const std::string& unit() const override { return unit_; }

    void load(const AdRequest&) override {
        std::lock_guard lk(core_->mu);
        auto it = core_->slots.find(id_);
        if (core_->stopping || it == core_->slots.end()) return;
        ++core_->loads[int(kind_)];
        core_->push(TestAdNetwork::Core::EventType::LoadDone, TestAdNetwork::kLoadSeconds, id_,
                    ++it->second.loadSerial);
    }

    bool isLoaded() const override {
        std::lock_guard lk(core_->mu);
        auto it = core_->slots.find(id_);
        return it != core_->slots.end() && it->second.loaded;
    }

    bool show() override {
        if (kind_ == AdKind::Native) return false;
        TestAdNetwork* net = nullptr;
        {
            std::lock_guard lk(core_->mu);
            auto it = core_->slots.find(id_);
            if (it == core_->slots.end() || !it->second.loaded) return false;
            net = core_->net;
        }
        // mu is not held here, because overlay code can reach hooks that lock it. If another
        // advert is on screen the show is refused and loaded stays true, so it can be tried again.
        if (!net || !net->beginShow(id_, kind_)) return false;
        std::lock_guard lk(core_->mu);
        if (auto it = core_->slots.find(id_); it != core_->slots.end()) it->second.loaded = false;
        return true;
    }

    void registerClickArea(GameObject* area) override {
        if (kind_ != AdKind::Native || !area) return;
        std::string headline;
        {
            std::lock_guard lk(core_->mu);
            if (auto it = core_->slots.find(id_); it != core_->slots.end()) headline = it->second.headline;
        }
        // The headline is copied now, so a later native load needs another call. Reusing the
        // component keeps one tap from logging twice.
        auto* click = area->getComponent<TestNativeAdClick>();
        if (!click) click = area->addComponent<TestNativeAdClick>();
        click->headline = headline;
    }

private:
    std::shared_ptr<TestAdNetwork::Core> core_;
    uint64_t id_;
    AdKind kind_;
    std::string unit_;
};

TestAdNetwork::TestAdNetwork() : core_(std::make_shared<Core>()) {
    ensureTestAdSprites();
    core_->net = this;
    // With the clock left at 0 in a world that has run for a while, a load made before the first
    // update would come due at once.
    core_->clock = World::current().time().realtime;
    worker_ = std::thread([c = core_] { c->run(); });
    std::lock_guard lk(core_->mu);
    // The worker delivers nothing until an update sets pumping, so its id is in place before a
    // notice can destroy an advert.
    core_->workerId = worker_.get_id();
}

TestAdNetwork::~TestAdNetwork() {
    {
        std::lock_guard lk(core_->mu);
        // stopping makes the worker leave without delivering the queued events, and a null net
        // disarms the overlay hooks and show() on surviving adverts. The join below still waits
        // for a notice that is running.
        core_->stopping = true;
        core_->net = nullptr;
    }
    core_->cv.notify_all();
    worker_.join();
}

void TestAdNetwork::initialize(std::function<void()> done) {
    std::lock_guard lk(core_->mu);
    core_->push(Core::EventType::Init, core_->initialized ? 0.0 : kInitSeconds, 0, 0, std::move(done));
}

bool TestAdNetwork::initialized() const {
    std::lock_guard lk(core_->mu);
    return core_->initialized;
}

bool TestAdNetwork::reachable() const {
    // The network is local: the device needs no connection of its own to reach it.
    std::lock_guard lk(core_->mu);
    return core_->mode != NetworkMode::Offline;
}

std::unique_ptr<Advert> TestAdNetwork::createAdvert(AdKind kind, const std::string& unit, AdEvents events) {
    std::lock_guard lk(core_->mu);
    uint64_t id = core_->nextSlot++;
    Core::Slot& s = core_->slots[id];
    s.kind = kind;
    s.unit = unit;
    s.events = std::move(events);
    return std::make_unique<TestAdvert>(core_, id, kind, unit);
}

bool TestAdNetwork::isShowing() const { return overlay_.get() != nullptr; }

void TestAdNetwork::update(double realtime) {
    std::unique_lock lk(core_->mu);
    core_->clock = std::max(core_->clock, realtime);
    core_->pumping = true;
    core_->cv.notify_all();
    // Waiting releases mu, which lets the worker in. Zero-delay events queued by a notice are
    // delivered within this same call. A notice that waited for the main thread would hang both
    // threads here.
    core_->cv.wait(lk, [&] { return core_->stopping || (!core_->busy && !core_->hasDue()); });
    core_->pumping = false;
}

void TestAdNetwork::setMode(NetworkMode mode) {
    std::lock_guard lk(core_->mu);
    core_->mode = mode;
    if (mode != NetworkMode::Ready)
        for (auto& [id, s] : core_->slots) s.loaded = false;
}

NetworkMode TestAdNetwork::mode() const {
    std::lock_guard lk(core_->mu);
    return core_->mode;
}

int TestAdNetwork::loadsRequested(AdKind kind) const {
    std::lock_guard lk(core_->mu);
    return core_->loads[int(kind)];
}

bool TestAdNetwork::beginShow(uint64_t slot, AdKind kind) {
    if (overlay_) return false;
    std::weak_ptr<Core> weak = core_;
    OverlayHooks hooks;
    hooks.playedToEnd = [weak] {
        if (auto c = weak.lock(); c && c->net) c->net->playedToEnd();
    };
    hooks.close = [weak] {
        if (auto c = weak.lock(); c && c->net) c->net->closeAdvert();
    };
    double seconds = kind == AdKind::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    overlay_ = buildTestAdOverlay(kind, seconds, std::move(hooks));
    showingSlot_ = slot;
    rewardGranted_ = false;
    Log::info(std::string("test network: showing ") + (kind == AdKind::Rewarded ? "a rewarded" : "an interstitial") +
              " advert");
    return true;
}

void TestAdNetwork::playedToEnd() {
    if (!overlay_ || rewardGranted_) return;
    std::lock_guard lk(core_->mu);
    auto it = core_->slots.find(showingSlot_);
    // The advert may have been destroyed while on screen, and an interstitial earns no reward.
    if (it == core_->slots.end() || it->second.kind != AdKind::Rewarded) return;
    rewardGranted_ = true;
    core_->push(Core::EventType::Rewarded, 0.0, showingSlot_);
}

bool TestAdNetwork::closeAdvert() {
    GameObject* g = overlay_.get();
    if (!g) return false;
    World::current().destroy(g);
    // destroy only marks the object until the end of the frame; clearing the reference now makes
    // isShowing false and lets another advert be shown at once.
    overlay_.reset();
    std::lock_guard lk(core_->mu);
    core_->push(Core::EventType::Closed, 0.0, showingSlot_);
    showingSlot_ = 0;
    return true;
}

TestAdNetwork* TestAdNetwork::current() { return dynamic_cast<TestAdNetwork*>(existingNetwork()); }

}  // namespace engine::ads
