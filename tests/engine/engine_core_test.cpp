// Object model, sequences, frame order and scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ObjectPool.h"
#include "support/HeadlessWorld.h"

using namespace engine;

namespace {

// Points at the log of the running EngineCore test and is null otherwise, which turns trace() into
// a no-op.
std::vector<std::string>* g_trace = nullptr;
void trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Writes each lifecycle call to the trace with its tag in front, so tests can compare order as
// plain strings. It also serves as a simple host for sequences.
struct Recorder : Component {
    std::string tagName;
    explicit Recorder(std::string t = "r") : tagName(std::move(t)) {}
    void Awake() override { trace(tagName + ":awake"); }
    void Start() override { trace(tagName + ":start"); }
    void Update() override { trace(tagName + ":update"); }
    void OnDestroy() override { trace(tagName + ":destroy"); }
};

// The counter changes only once the wait is over, so it shows whether the sequence has resumed. It
// is held by pointer and must outlive the sequence.
Task waitGame(double s, int* counter) {
    co_await waitForSeconds(s);
    ++*counter;
}
Task waitReal(double s, int* counter) {
    co_await waitForSecondsRealtime(s);
    ++*counter;
}
// Counts before it waits, so the value is 1 right after the start and grows by one with each
// resume. It never finishes by itself; a test has to stop it or end its host.
Task loopForever(int* counter) {
    for (;;) {
        ++*counter;
        co_await nextFrame();
    }
}

class EngineCore : public ::testing::Test {
protected:
    HeadlessWorld w;
    std::vector<std::string> log;
    void SetUp() override { g_trace = &log; }
    // The world is declared before the log, so it is destroyed after it. Clearing the pointer here
    // keeps an OnDestroy that runs during the world's teardown from writing into a dead vector.
    void TearDown() override { g_trace = nullptr; }
    Component* host(const std::string& name = "host") {
        return w->createObject(name)->addComponent<Recorder>(name);
    }
};

TEST_F(EngineCore, TimeScaleZeroFreezesGameWaitsButNotRealWaits) {
    Component* h = host();
    int game = 0, real = 0;
    h->startCoroutine(waitGame(0.5, &game));
    h->startCoroutine(waitReal(0.5, &real));
    w->time().timeScale = 0;
    // One second passes on the real clock and none on the game clock, so only the real wait of 0.5
    // s ends.
    w->runFor(1.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    w->time().timeScale = 1;
    // The frozen second must not count towards the game wait: 0.45 s is still too short, and 0.1 s
    // more brings it to 0.55 s.
    w->runFor(0.45);
    EXPECT_EQ(game, 0);
    w->runFor(0.1);
    EXPECT_EQ(game, 1);
}

TEST_F(EngineCore, GameWaitOfHalfSecondResumesOnThirtiethFrame) {
    Component* h = host();
    int n = 0;
    h->startCoroutine(waitGame(0.5, &n));
    // The numbers fit a step of 1/60 s: 29 frames are about 0.483 s, and the thirtieth reaches 0.5
    // s. Rounding in the summed time must not push the resume to frame 31.
    w->runFrames(29);
    EXPECT_EQ(n, 0);
    w->runFrames(1);
    EXPECT_EQ(n, 1);
}

TEST_F(EngineCore, StartCoroutineRunsToFirstWaitAtOnce) {
    Component* h = host();
    int n = 0;
    h->startCoroutine(loopForever(&n));
    // No frame has run yet, so this first count comes from inside startCoroutine itself.
    EXPECT_EQ(n, 1);
    w->step();
    EXPECT_EQ(n, 2);
}

TEST_F(EngineCore, StoppedSequenceNeverResumes) {
    Component* h = host();
    int n = 0;
    SequenceHandle s = h->startCoroutine(loopForever(&n));
    w->runFrames(3);
    h->stopCoroutine(s);
    // The count is taken after the stop, so any later resume would show as a difference.
    int seen = n;
    w->runFrames(5);
    EXPECT_EQ(n, seen);
    EXPECT_FALSE(w->isSequenceRunning(s));
    h->stopCoroutine(s);  // a stale handle is harmless
}

TEST_F(EngineCore, SequenceEndsWithItsHost) {
    GameObject* obj = w->createObject("victim");
    Component* h = obj->addComponent<Recorder>("victim");
    int n = 0;
    h->startCoroutine(loopForever(&n));
    w->step();
    w->destroy(obj);
    // The object is still allocated until the end of a frame, but its sequences must not take
    // another step once destroy() has been called.
    int seen = n;
    w->runFrames(4);
    EXPECT_EQ(n, seen);
    // Checks that the sequence is gone from the world's count, not merely paused.
    EXPECT_EQ(w->sequenceCount(), 0u);
}

// The handle comes by pointer because it exists only once startCoroutine has returned. The first
// wait gives the caller time to store it, since the body runs up to that wait during the call.
Task stopsItself(Component* self, SequenceHandle* me, int* after) {
    co_await nextFrame();
    self->stopCoroutine(*me);
    ++*after;  // the rest of this step still runs
    co_await nextFrame();
    ++*after;
}

TEST_F(EngineCore, SequenceCanStopItselfSafely) {
    Component* h = host();
    SequenceHandle me;
    int after = 0;
    me = h->startCoroutine(stopsItself(h, &me, &after));
    w->runFrames(4);
    // The value 1 comes from the increment right after the stop; the one behind the second wait is
    // never reached.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(w->isSequenceRunning(me));
}

Task child(std::vector<std::string>* out) {
    out->push_back("child-begin");
    co_await waitForSeconds(0.1);
    out->push_back("child-end");
}
// The child is awaited inside the parent's own sequence, so the parent goes on only when the child
// has ended.
Task parent(std::vector<std::string>* out) {
    out->push_back("parent-begin");
    co_await child(out);
    out->push_back("parent-end");
}

TEST_F(EngineCore, AwaitingATaskRunsItToTheEndFirst) {
    Component* h = host();
    std::vector<std::string> out;
    h->startCoroutine(parent(&out));
    // Both begin lines are there before any frame: starting the parent runs straight into the
    // child, up to the child's first wait.
    EXPECT_EQ(out, (std::vector<std::string>{"parent-begin", "child-begin"}));
    w->runFor(0.2);
    EXPECT_EQ(out, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

// The lambda copies the pointer, not the flag, so each check sees the current value and the flag
// must outlive the wait.
Task untilFlag(const bool* flag, int* n) {
    co_await waitUntil([flag] { return *flag; });
    ++*n;
}

TEST_F(EngineCore, WaitUntilChecksOncePerFrame) {
    Component* h = host();
    // The condition is true from the start, which shows that even a fulfilled wait costs one
    // frame.
    bool flag = true;
    int n = 0;
    h->startCoroutine(untilFlag(&flag, &n));
    EXPECT_EQ(n, 0);  // never in the frame the wait began
    w->step();
    EXPECT_EQ(n, 1);
}

TEST_F(EngineCore, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* obj = w->createObject("doomed");
    obj->addComponent<Recorder>("doomed");
    uint64_t id = obj->instanceId();
    Ref<GameObject> ref(obj);
    // Lets Awake, Start and the first Update happen before the log is cleared, so only the effects
    // of destroy() are left to see.
    w->step();
    log.clear();
    w->destroy(obj);
    EXPECT_FALSE(ref);                      // looks up to nothing at once
    EXPECT_NE(w->findById(id), nullptr);    // but is still allocated
    EXPECT_TRUE(log.empty());               // and OnDestroy has not run
    w->step();
    EXPECT_EQ(w->findById(id), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"doomed:destroy"});
}

// Traces one object through a whole frame. Start launches the sequence, which at once parks on
// nextFrame, so its first trace falls in the second frame.
struct OrderProbe : Component {
    void Start() override {
        trace("start");
        startCoroutine(seq());
    }
    void Update() override { trace("update"); }
    void OnDestroy() override { trace("destroy"); }
    Task seq() {
        co_await nextFrame();
        trace("sequence");
        co_await endOfFrame();
        trace("end-of-frame");
        // Destroys its own host from inside the sequence, after the end-of-frame wait. The
        // expected trace still has OnDestroy in that same frame.
        World::current().destroy(gameObject());
    }
};

TEST_F(EngineCore, FrameOrderIsUpdateThenSequencesThenEndOfFrameThenDestroy) {
    w->createObject("probe")->addComponent<OrderProbe>();
    w->step();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));
    log.clear();
    w->step();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "sequence", "end-of-frame", "destroy"}));
}

TEST_F(EngineCore, TemplateAwakeRunsAfterTheWholeTreeIsBuilt) {
    // Starting at -1 tells an Awake that never ran from one that ran and saw no children.
    int childrenSeenInAwake = -1;
    struct Root : Component {
        int* seen;
        explicit Root(int* s) : seen(s) {}
        void Awake() override { *seen = transform().childCount(); }
    };
    w->registerTemplate("tree", [&](Transform* parent) {
        GameObject* r = w->createObject("tree", parent);
        // The component is added before the children on purpose: were Awake called at once, it
        // would see 0 children instead of 2.
        r->addComponent<Root>(&childrenSeenInAwake);
        r->createChild("a");
        r->createChild("b");
        return r;
    });
    GameObject* t = w->instantiate("tree", Vec2{2, 3}, nullptr);
    EXPECT_EQ(childrenSeenInAwake, 2);
    EXPECT_EQ(t->transform().getChild(0)->gameObject()->name, "a");
    EXPECT_EQ(t->transform().getChild(1)->gameObject()->name, "b");
    EXPECT_EQ(t->transform().position(), (Vec2{2, 3}));
}

struct EnableProbe : Component {
    void Awake() override { trace("awake"); }
    void OnEnable() override { trace("enable"); }
    void OnDisable() override { trace("disable"); }
};

TEST_F(EngineCore, OnEnableFollowsAwakeOnlyForActiveObjects) {
    w->registerTemplate("probe", [&](Transform* parent) {
        GameObject* g = w->createObject("probe", parent);
        g->addComponent<EnableProbe>();
        return g;
    });
    w->instantiate("probe");
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    log.clear();
    // Outside a template, Awake runs as soon as the component is added, even below an inactive
    // parent. OnEnable waits until the parent becomes active, and Awake is not repeated then.
    GameObject* off = w->createObject("off");
    off->setActive(false);
    w->createObject("child", &off->transform())->addComponent<EnableProbe>();
    EXPECT_EQ(log, std::vector<std::string>{"awake"});
    off->setActive(true);
    off->setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "disable"}));
}

TEST_F(EngineCore, TransformsComposeAndReparentKeepsWorldPosition) {
    GameObject* a = w->createObject("a");
    a->transform().localPosition = {1, 1};
    a->transform().localScale = {2, 2};
    GameObject* b = w->createObject("b", &a->transform());
    b->transform().localPosition = {1, 0};
    // The parent's scale applies to the child's offset: (1,1) + 2 * (1,0) = (3,1).
    EXPECT_EQ(b->transform().position(), (Vec2{3, 1}));
    b->transform().setParent(nullptr);
    EXPECT_EQ(b->transform().position(), (Vec2{3, 1}));
    // Detaching also keeps the world scale, so b now has to carry the factor 2 itself.
    EXPECT_EQ(b->transform().lossyScale(), (Vec2{2, 2}));
    EXPECT_EQ(a->transform().childCount(), 0);
}

TEST_F(EngineCore, DeactivationStopsSequencesOfTheSubtree) {
    GameObject* p = w->createObject("p");
    GameObject* c = w->createObject("c", &p->transform());
    Component* h = c->addComponent<Recorder>("c");
    int n = 0;
    h->startCoroutine(loopForever(&n));
    p->setActive(false);
    // Taken while the parent is inactive. Turning it on again must not revive the child's
    // sequence, so the count stays the same.
    int seen = n;
    p->setActive(true);
    w->runFrames(3);
    EXPECT_EQ(n, seen);
}

TEST_F(EngineCore, SceneLoadIsAsyncAndKeepsPersistentObjects) {
    int built = 0;
    w->registerScene("A", [&] { w->createObject("a-thing"); ++built; });
    w->registerScene("B", [&] { w->createObject("b-thing"); ++built; });
    AsyncOperation op = w->loadSceneAsync("A");
    // The load is only queued here; the next step builds the scene and completes the operation.
    EXPECT_FALSE(op.isDone());
    w->step();
    EXPECT_TRUE(op.isDone());
    // Created after scene A is in place, so that only the switch to B puts its persistence to the
    // test.
    GameObject* keeper = w->createObject("keeper");
    w->dontDestroyOnLoad(keeper);
    Ref<GameObject> keep(keeper);
    auto op2 = w->loadSceneAsync("B");
    w->step();
    EXPECT_TRUE(op2.isDone());
    EXPECT_EQ(w->activeScene(), "B");
    EXPECT_EQ(w->findObject("a-thing"), nullptr);
    EXPECT_NE(w->findObject("b-thing"), nullptr);
    EXPECT_TRUE(keep);
    EXPECT_EQ(built, 2);
    // A scene name that was never registered gives an operation with id 0.
    EXPECT_EQ(w->loadSceneAsync("nope").id, 0u);
}

TEST_F(EngineCore, PoolReusesReturnedObjectsAndReleasesAll) {
    int made = 0;
    w->registerTemplate("fx", [&](Transform* parent) { ++made; return w->createObject("fx", parent); });
    GameObject* a = w->pool().take("fx", {1, 1});
    w->pool().giveBack(a);
    EXPECT_FALSE(a->activeSelf());
    GameObject* b = w->pool().take("fx", {2, 2});
    // The same object comes back, switched on and moved to the new position, and the factory has
    // run only once.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform().position(), (Vec2{2, 2}));
    EXPECT_EQ(made, 1);
    Ref<GameObject> ref(b);
    // At this point b is taken out and not returned, so the release must also reach objects in
    // use. As with other destruction, a frame is run before checking.
    w->pool().releaseAll();
    w->step();
    EXPECT_FALSE(ref);
}

}  // namespace
