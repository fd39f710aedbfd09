/*
 * Runs the game loop and owns the objects, scenes and coroutine sequences it drives. A step()
 * advances the clocks, delivers input, calls Start and Update, resumes due sequences, draws,
 * resumes end-of-frame sequences, and only then frees destroyed objects and loads a pending scene.
 * Destruction has two stages: destroy() flags and queues, freeDestroyed() calls OnDestroy and
 * deletes. The destroy queues hold ids looked up in registry_, so an entry whose object has gone
 * is skipped. Awake calls are held back while a template or scene is being built.
 */
#include "platform/World.h"

#include <algorithm>
#include <cassert>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/ObjectPool.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Resources.h"

namespace engine {
namespace {
World* g_current = nullptr;
// Absorbs rounding in summed frame times: ten steps of 0.1 add up to 0.9999999999999999, which
// must still count as reaching a deadline of 1.0.
constexpr double kTimeEps = 1e-6;
}  // namespace

bool AsyncOperation::isDone() const { return World::exists() && World::current().isLoadDone(id); }

World::World(std::unique_ptr<Backend> backend, std::unique_ptr<PrefsStore> prefs)
    : backend_(std::move(backend)) {
    assert(!g_current && "only one World at a time");
    g_current = this;
    input_ = std::make_unique<Input>();
    physics_ = std::make_unique<Physics>();
    renderer_ = std::make_unique<Renderer>();
    camera_ = std::make_unique<Camera>();
    audio_ = std::make_unique<Audio>(backend_->audioDevice());
    prefs_ = prefs ? std::move(prefs) : makeMemoryPrefs();
    resources_ = std::make_unique<Resources>();
    mainThread_ = std::make_unique<MainThreadQueue>();
    pool_ = std::make_unique<ObjectPool>();
}

World::~World() {
    // Coroutine frames first: their locals may refer to objects.
    for (auto& [id, s] : sequences_)
        if (s->root) s->root.destroy();
    sequences_.clear();
    // Every object ends as in a scene change, so singletons let go of themselves.
    for (auto& r : roots_) destroy(r.get());
    // OnDestroy handlers run here may create objects or start sequences, so sequences are cleared
    // again below and leftover roots are deleted one by one.
    freeDestroyed();
    for (auto& [id, s] : sequences_)
        if (s->root) s->root.destroy();
    sequences_.clear();
    while (!roots_.empty()) {
        std::unique_ptr<GameObject> last = std::move(roots_.back());
        roots_.pop_back();
        last.reset();
    }
    pool_.reset();
    // Cleared after the objects and the pool, because their destructors may still call
    // World::current().
    g_current = nullptr;
}

World& World::current() {
    assert(g_current);
    return *g_current;
}
bool World::exists() { return g_current != nullptr; }

void World::setPrefs(std::unique_ptr<PrefsStore> prefs) {
    if (prefs) prefs_ = std::move(prefs);
}

// ---- objects ----

void World::registerObject(Object* o) { registry_[o->instanceId()] = o; }
void World::unregisterObject(Object* o) { registry_.erase(o->instanceId()); }

Object* World::findById(uint64_t id) const {
    auto it = registry_.find(id);
    return it == registry_.end() ? nullptr : it->second;
}

// Awake is put off while constructing_ is above zero, so a component does not wake inside a
// half-built template or scene. Otherwise it wakes immediately.
void World::queueAwake(Component* c) {
    if (constructing_ > 0) {
        awakeQueue_.push_back(c);
        return;
    }
    awaken(c);
}

void World::awaken(Component* c) {
    c->awoken_ = true;
    c->Awake();
    // As an object made active: OnEnable follows Awake.
    if (!c->isDestroyed() && c->enabled && c->gameObject()->activeInHierarchy()) c->OnEnable();
}

GameObject* World::createObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(name);
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent->gameObject();
        parent->gameObject()->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return raw;
}

void World::adoptRoot(std::unique_ptr<GameObject> obj) { roots_.push_back(std::move(obj)); }

// Hands ownership of the tree to the caller; obj must currently be a root.
std::unique_ptr<GameObject> World::releaseRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == obj; });
    assert(it != roots_.end());
    auto out = std::move(*it);
    roots_.erase(it);
    return out;
}

void World::registerTemplate(const std::string& name, TemplateFn fn) { templates_[name] = std::move(fn); }
bool World::hasTemplate(const std::string& name) const { return templates_.count(name) != 0; }

GameObject* World::instantiate(const std::string& templateName, Transform* parent) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        Log::error("no template named " + templateName);
        return nullptr;
    }
    // Templates may instantiate others: constructing_ then goes 1, 2, 1, 0, and the queued Awake
    // calls run only when the outermost build is back at 0.
    ++constructing_;
    GameObject* obj = it->second(parent);
    --constructing_;
    if (obj && parent && obj->parentObject() != parent->gameObject()) obj->transform().setParent(parent, false);
    if (constructing_ == 0) {
        std::vector<Component*> batch;
        // Swapped out first, since Awake may instantiate again and refill awakeQueue_ while this
        // loop runs.
        batch.swap(awakeQueue_);
        for (Component* c : batch) {
            if (c->isDestroyed() || c->awoken_) continue;
            awaken(c);
        }
    }
    return obj;
}

GameObject* World::instantiate(const std::string& templateName, Vec2 worldPos, Transform* parent) {
    GameObject* obj = instantiate(templateName, parent);
    if (obj) obj->transform().setPosition(worldPos);
    return obj;
}

// Flags the whole subtree at once, so isDestroyed() is true for every descendant and its
// components before anything is freed.
void World::markDestroyed(GameObject* obj) {
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyed_ = true;
        for (auto& c : g->components_) c->destroyed_ = true;
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
}

void World::destroy(GameObject* obj) {
    if (!obj || obj->isDestroyed()) return;
    markDestroyed(obj);
    destroyQueue_.push_back(obj->instanceId());
}

// The delay counts game time, so it stands still while timeScale is 0. Until runScheduledDestroys
// finds it due, the object stays unflagged and keeps running; a delay of zero or less queues it
// now.
void World::destroy(GameObject* obj, float delay) {
    if (!obj || obj->isDestroyed()) return;
    if (delay <= 0) return destroy(obj);
    delayedDestroys_.push_back({time_.time + delay, obj->instanceId()});
}

void World::destroy(Component* c) {
    if (!c || c->isDestroyed()) return;
    c->destroyed_ = true;
    destroyQueue_.push_back(c->instanceId());
}

// Climbs to the root because doSceneLoad compares only roots with persistent_; marking a child
// therefore keeps its whole tree.
void World::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parentObject()) obj = obj->parentObject();
    if (std::find(persistent_.begin(), persistent_.end(), obj) == persistent_.end()) persistent_.push_back(obj);
}

// Searches depth-first in hierarchy order: roots and children are pushed in reverse so the first
// one is popped first. An inactive or destroyed object hides its whole subtree.
GameObject* World::findObject(const std::string& name) const {
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->isDestroyed() || !g->activeSelf()) continue;
        if (g->name == name) return g;
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

void World::noteDeactivated(GameObject* obj) {
    for (auto& c : obj->components_) stopSequencesOf(c.get());
}

void World::runScheduledDestroys() {
    if (delayedDestroys_.empty()) return;
    std::vector<Scheduled> keep;
    for (auto& d : delayedDestroys_) {
        if (time_.time + kTimeEps >= d.at) {
            // The id finds nothing if the object was freed meanwhile. destroy(o) adds to
            // destroyQueue_, not to the list being walked.
            if (auto* o = dynamic_cast<GameObject*>(findById(d.id))) destroy(o);
        } else {
            keep.push_back(d);
        }
    }
    delayedDestroys_.swap(keep);
}

// Repeats until the queue stays empty, because OnDestroy may destroy further objects. Each round
// works on a swapped-out batch, so those additions do not disturb the iteration.
void World::freeDestroyed() {
    while (!destroyQueue_.empty()) {
        std::vector<uint64_t> batch;
        batch.swap(destroyQueue_);
        for (uint64_t id : batch) {
            Object* o = findById(id);
            if (!o) continue;
            if (auto* comp = dynamic_cast<Component*>(o)) {
                GameObject* g = comp->gameObject();
                // Sequences end before OnDestroy and deletion, so their locals can still refer to
                // the component while the frames are destroyed.
                stopSequencesOf(comp);
                comp->OnDestroy();
                auto& v = g->components_;
                auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == comp; });
                if (it != v.end()) v.erase(it);
                continue;
            }
            auto* g = static_cast<GameObject*>(o);
            // OnDestroy for the whole subtree, then free it.
            std::vector<GameObject*> stack{g};
            while (!stack.empty()) {
                GameObject* cur = stack.back();
                stack.pop_back();
                for (auto& c : cur->components_) {
                    stopSequencesOf(c.get());
                    c->OnDestroy();
                }
                for (auto& ch : cur->children_) stack.push_back(ch.get());
            }
            persistent_.erase(std::remove(persistent_.begin(), persistent_.end(), g), persistent_.end());
            if (GameObject* p = g->parentObject()) {
                auto& v = p->children_;
                auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == g; });
                if (it != v.end()) {
                    // Moved out before the erase, so the object is deleted at the end of this
                    // block, when the vector is already consistent.
                    auto hold = std::move(*it);
                    v.erase(it);
                }
            } else {
                auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == g; });
                if (it != roots_.end()) {
                    auto hold = std::move(*it);
                    roots_.erase(it);
                }
            }
        }
    }
}

// ---- scenes ----

void World::registerScene(const std::string& name, SceneFn builder) { scenes_[name] = std::move(builder); }
bool World::hasScene(const std::string& name) const { return scenes_.count(name) != 0; }

// Only records the request; step() loads at the end of the frame. A second request before then
// replaces the first. An unknown name returns id 0, which never reports done.
AsyncOperation World::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("no scene named " + name);
        return {0};
    }
    pendingScene_ = name;
    pendingOp_ = nextOp_++;
    return {pendingOp_};
}

// Ids grow, so a later load completes earlier ones too: if requests 4 and 5 fall in one frame,
// only 5 is built, doneOp_ becomes 5 and both report done.
bool World::isLoadDone(uint64_t opId) const { return opId != 0 && doneOp_ >= opId; }

void World::doSceneLoad() {
    // Name and id are taken and the request cleared up front, so an Awake in the new scene can
    // request another load for a later frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    uint64_t op = pendingOp_;
    for (auto& r : roots_) {
        if (std::find(persistent_.begin(), persistent_.end(), r.get()) != persistent_.end()) continue;
        destroy(r.get());
    }
    freeDestroyed();
    pool_->releaseAll();
    freeDestroyed();
    input_->forgetObjects();
    activeScene_ = name;
    ++constructing_;
    scenes_[name]();
    --constructing_;
    std::vector<Component*> batch;
    batch.swap(awakeQueue_);
    for (Component* c : batch) {
        if (c->isDestroyed() || c->awoken_) continue;
        awaken(c);
    }
    doneOp_ = op;
}

// ---- sequences ----

SequenceHandle World::startSequence(Component* host, Task task, std::string name) {
    if (!task.valid() || !host || host->isDestroyed()) return {};
    auto st = std::make_unique<SequenceState>();
    st->id = nextSeq_++;
    st->hostId = host->instanceId();
    st->name = std::move(name);
    st->root = task.release();
    st->root.promise().state = st.get();
    st->leaf = st->root;
    SequenceState* raw = st.get();
    // The id is copied because the first resume may finish the sequence and free raw. The entry is
    // registered before that resume, so the coroutine can already be found and stopped from
    // within.
    uint64_t id = raw->id;
    sequences_.emplace(id, std::move(st));
    resumeSequence(*raw);
    return {id};
}

void World::resumeSequence(SequenceState& s) {
    uint64_t id = s.id;
    s.running = true;
    // Cleared before resuming, since the coroutine's next wait fills these fields again before
    // resume() returns.
    s.wait = WaitKind::None;
    s.until = nullptr;
    auto leaf = s.leaf;
    leaf.resume();
    auto it = sequences_.find(id);
    if (it == sequences_.end()) return;
    it->second->running = false;
    // A stop requested while the sequence ran was only flagged; it is carried out here.
    if (it->second->root.done() || it->second->stopped) killSequence(id);
}

void World::killSequence(uint64_t id) {
    auto it = sequences_.find(id);
    if (it == sequences_.end()) return;
    SequenceState& s = *it->second;
    if (s.running) {
        s.stopped = true;  // destroyed once it suspends
        return;
    }
    // The entry leaves the map before the frame is destroyed, so a local's destructor that calls
    // back in finds no such sequence.
    auto holder = std::move(it->second);
    sequences_.erase(it);
    if (holder->root) holder->root.destroy();
}

void World::stopSequence(SequenceHandle h) {
    if (h.id) killSequence(h.id);
}

void World::stopSequencesOf(const Component* host) {
    if (!host) return;
    uint64_t hid = host->instanceId();
    // Ids are collected first because killSequence erases from the map being walked.
    std::vector<uint64_t> ids;
    for (auto& [id, s] : sequences_)
        if (s->hostId == hid) ids.push_back(id);
    for (uint64_t id : ids) killSequence(id);
}

bool World::isSequenceRunning(SequenceHandle h) const {
    auto it = sequences_.find(h.id);
    // A sequence that stopped itself counts as ended, even though its entry remains until it
    // suspends.
    return it != sequences_.end() && !it->second->stopped;
}

size_t World::sequenceCount() const { return sequences_.size(); }

// An overdue wait counts too. With a deadline of 5.0 at time 4.8 the gap is 0.2, so a query for
// 0.5 returns true.
bool World::hasGameTimeWaitWithin(double seconds) const {
    for (auto& [id, s] : sequences_)
        if (!s->stopped && s->wait == WaitKind::GameTime && s->deadline - time_.time < seconds) return true;
    return false;
}

void World::resumeDue(bool endOfFramePhase) {
    // Ids are copied because resumed sequences may start or stop others. A wait begun during this
    // phase carries a higher serial and is left for a later phase.
    uint64_t phaseSerial = waitSerial_;
    std::vector<uint64_t> ids;
    ids.reserve(sequences_.size());
    for (auto& [id, s] : sequences_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = sequences_.find(id);
        if (it == sequences_.end()) continue;
        SequenceState& s = *it->second;
        if (s.stopped || s.running || s.waitSerial > phaseSerial) continue;
        Object* host = findById(s.hostId);
        if (!host || host->isDestroyed()) {
            killSequence(id);
            continue;
        }
        bool due = false;
        // A wait begun in frame 10 is first eligible in frame 11, even for zero seconds.
        // EndOfFrame ignores this flag, so it can resume in the frame it began.
        bool fresh = s.waitFrame >= time_.frameCount;  // began waiting in this frame
        switch (s.wait) {
            case WaitKind::EndOfFrame: due = endOfFramePhase; break;
            case WaitKind::NextFrame: due = !endOfFramePhase && !fresh; break;
            case WaitKind::GameTime: due = !endOfFramePhase && !fresh && time_.time + kTimeEps >= s.deadline; break;
            case WaitKind::RealTime: due = !endOfFramePhase && !fresh && time_.realtime + kTimeEps >= s.deadline; break;
            case WaitKind::Until: due = !endOfFramePhase && !fresh && s.until && s.until(); break;
            case WaitKind::None: due = false; break;
        }
        if (due) resumeSequence(s);
    }
}

// ---- frames ----

void World::startAndUpdate() {
    std::vector<Component*> comps;
    comps.reserve(registry_.size());
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->isDestroyed() || !g->activeSelf()) continue;
        for (auto& c : g->components_)
            if (c->enabled && !c->isDestroyed()) comps.push_back(c.get());
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    // The set is fixed here: components created by Start or Update below wait for the next frame.
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    iterating_ = true;
    // Pending Start calls all run before the frame's first Update. Both loops check the state
    // again, as earlier calls may have disabled or destroyed a component.
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        c->Update();
    }
    iterating_ = false;
}

bool World::step() {
    double dt = backend_->frameDelta();
    time_.unscaledDeltaTime = float(dt);
    // With dt 0.02 and timeScale 0.5, game time gains 0.01 while realtime gains 0.02.
    time_.deltaTime = float(dt * time_.timeScale);
    time_.time += dt * time_.timeScale;
    time_.realtime += dt;
    ++time_.frameCount;

    std::vector<RawPointerEvent> polled;
    // Quitting is only noted, so the frame still runs to its end.
    if (!backend_->pollEvents(polled)) quit_ = true;
    input_->beginFrame(polled);
    mainThread_->drain();
    input_->dispatch();
    startAndUpdate();
    resumeDue(false);
    if (!backend_->isHeadless()) backend_->present(buildDrawList());
    resumeDue(true);
    // Freeing waits until both sequence phases are over, and the scene changes last, when step()
    // is no longer iterating over objects or sequences.
    runScheduledDestroys();
    freeDestroyed();
    if (!pendingScene_.empty()) doSceneLoad();
    return !quit_;
}

void World::runFrames(int n) {
    for (int i = 0; i < n; ++i) step();
}

void World::runFor(double realSeconds) {
    // The tolerance avoids an extra frame: for 1.0 s in 0.1 s steps from zero, ten frames suffice
    // although they sum to slightly less.
    double end = time_.realtime + realSeconds - kTimeEps;
    while (time_.realtime < end) step();
}

// Unlike Start and Update, this reaches inactive objects and disabled components as well. Handlers
// are called from a collected list, so they may change the hierarchy.
void World::sendApplicationPause(bool paused) {
    std::vector<Ref<Component>> comps;
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->isDestroyed()) continue;
        for (auto& c : g->components_) comps.emplace_back(c.get());
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& r : comps)
        if (Component* c = r.get()) c->OnApplicationPause(paused);
}

const DrawList& World::buildDrawList() { return renderer_->build(); }

bool World::screenshot(const std::string& path) { return backend_->screenshot(buildDrawList(), path); }

}  // namespace engine

// ---- the game's settings facade ----
namespace PlayerPrefs {
using engine::World;
// These functions forward to the current World's store, so a World must exist; setPrefs redirects
// them from the next call on.
bool HasKey(const std::string& key) { return World::current().prefs().hasKey(key); }
int GetInt(const std::string& key, int def) { return World::current().prefs().getInt(key, def); }
void SetInt(const std::string& key, int value) { World::current().prefs().setInt(key, value); }
std::string GetString(const std::string& key, const std::string& def) {
    return World::current().prefs().getString(key, def);
}
void SetString(const std::string& key, const std::string& value) { World::current().prefs().setString(key, value); }
void DeleteKey(const std::string& key) { World::current().prefs().deleteKey(key); }
}  // namespace PlayerPrefs
