#pragma once
// The engine instance: objects, scenes, time, sequences and the frame loop.
//
// Frame order (tests depend on it), one `step()`:
//   1. poll input and drain the main-thread queue
//   2. dispatch pointer events (UI first, then colliders)
//   3. Start for components not yet started, then Update (animations and particles
//      are components and advance here)
//   4. resume sequences due this frame (never those that began waiting in this frame)
//   5. render (skipped by the headless backend unless a screenshot is asked for)
//   6. resume end-of-frame sequences
//   7. free objects destroyed during the frame; then a requested scene load happens
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Sequence.h"

namespace engine {

class Input;
class Physics;
class Renderer;
class Audio;
class PrefsStore;
class Resources;
class MainThreadQueue;
class ObjectPool;
struct Camera;

struct TimeState {
    double time = 0;          // game time at the start of this frame
    double realtime = 0;      // real time since start
    float deltaTime = 0;      // game seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;      // 0 freezes game time
    uint64_t frameCount = 0;
};

struct AsyncOperation {
    uint64_t id = 0;
    bool isDone() const;
};

using TemplateFn = std::function<GameObject*(Transform* parent)>;
using SceneFn = std::function<void()>;

class World {
public:
    explicit World(std::unique_ptr<Backend> backend, std::unique_ptr<PrefsStore> prefs = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The live world (exactly one at a time).
    static World& current();
    static bool exists();

    TimeState& time() { return time_; }
    Backend& backend() { return *backend_; }
    Input& input() { return *input_; }
    Physics& physics() { return *physics_; }
    Renderer& renderer() { return *renderer_; }
    Camera& camera() { return *camera_; }
    Audio& audio() { return *audio_; }
    PrefsStore& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<PrefsStore> prefs);
    Resources& resources() { return *resources_; }
    MainThreadQueue& mainThread() { return *mainThread_; }
    ObjectPool& pool() { return *pool_; }

    // Objects.
    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    void registerTemplate(const std::string& name, TemplateFn fn);
    bool hasTemplate(const std::string& name) const;
    /// Builds a template's object tree; Awake runs for the whole tree once it is built.
    GameObject* instantiate(const std::string& templateName, Transform* parent = nullptr);
    GameObject* instantiate(const std::string& templateName, Vec2 worldPos, Transform* parent);
    /// Marks the object (and its subtree) destroyed; freed at the end of the frame.
    void destroy(GameObject* obj);
    /// Destroys after `delay` seconds of game time.
    void destroy(GameObject* obj, float delay);
    void destroy(Component* c);
    void dontDestroyOnLoad(GameObject* obj);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// An active object by name anywhere (first in hierarchy order), or null.
    GameObject* findObject(const std::string& name) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (!r->isDestroyed())
                if (auto* p = r->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    Object* findById(uint64_t id) const;

    // Scenes.
    void registerScene(const std::string& name, SceneFn builder);
    bool hasScene(const std::string& name) const;
    /// Replaces the scene at the end of this frame; done once the new scene is built.
    AsyncOperation loadSceneAsync(const std::string& name);
    bool isLoadDone(uint64_t opId) const;
    const std::string& activeScene() const { return activeScene_; }

    // Sequences.
    SequenceHandle startSequence(Component* host, Task task, std::string name);
    void stopSequence(SequenceHandle h);
    void stopSequencesOf(const Component* host);
    bool isSequenceRunning(SequenceHandle h) const;
    size_t sequenceCount() const;
    /// True when a live sequence waits on game time that ends within `seconds`.
    bool hasGameTimeWaitWithin(double seconds) const;

    // Frames.
    /// Runs one frame (see the order above); false when the backend asked to quit.
    bool step();
    void runFrames(int n);
    void runFor(double realSeconds);
    /// Builds this frame's draw list.
    const DrawList& buildDrawList();
    bool screenshot(const std::string& path);
    /// The application pause notice, sent to every live component.
    void sendApplicationPause(bool paused);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // Internal hooks for the object model.
    void registerObject(Object* o);
    void unregisterObject(Object* o);
    void queueAwake(Component* c);
    void adoptRoot(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> releaseRoot(GameObject* obj);
    void noteDeactivated(GameObject* obj);
    bool isIterating() const { return iterating_; }
    uint64_t nextWaitSerial() { return ++waitSerial_; }

private:
    void awaken(Component* c);
    void markDestroyed(GameObject* obj);
    void freeDestroyed();
    void runScheduledDestroys();
    void resumeDue(bool endOfFrame);
    void resumeSequence(SequenceState& s);
    void killSequence(uint64_t id);
    void doSceneLoad();
    void startAndUpdate();

    std::unique_ptr<Backend> backend_;
    TimeState time_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<MainThreadQueue> mainThread_;
    std::unique_ptr<ObjectPool> pool_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::unordered_map<uint64_t, Object*> registry_;
    std::vector<GameObject*> persistent_;
    std::vector<uint64_t> destroyQueue_;
    struct Scheduled { double at; uint64_t id; };
    std::vector<Scheduled> delayedDestroys_;
    std::vector<Component*> awakeQueue_;
    int constructing_ = 0;

    std::map<std::string, TemplateFn> templates_;
    std::map<std::string, SceneFn> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    uint64_t pendingOp_ = 0, doneOp_ = 0, nextOp_ = 1;

    std::map<uint64_t, std::unique_ptr<SequenceState>> sequences_;  // ordered by start
    uint64_t nextSeq_ = 1;
    uint64_t waitSerial_ = 0;
    bool iterating_ = false;
    bool quit_ = false;
};

/// Shortcuts in the game's own vocabulary.
inline World& world() { return World::current(); }

}  // namespace engine
