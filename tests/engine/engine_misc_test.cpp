// Rich text, random seeds, the main-thread queue, resources and animation.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/Animation.h"
#include "platform/MainThread.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Resources.h"
#include "support/HeadlessWorld.h"

using namespace engine;

// An unknown colour leaves its opening tag in the text as written but still drops the closing tag,
// and tags other than colour stay untouched. Text outside a colour tag forms runs of its own that
// are not marked as coloured.
TEST(RichText, ParsesNamedAndHexColours) {
    struct Case { const char* text; std::vector<std::string> runs; std::vector<bool> colored; };
    const Case cases[] = {
        {"plain", {"plain"}, {false}},
        {"<color=red>3</color>/5", {"3", "/5"}, {true, false}},
        {"a<color=#00FF00>b</color>c", {"a", "b", "c"}, {false, true, false}},
        {"<color=nosuch>x</color>", {"<color=nosuch>x"}, {false}},
        {"<b>bold</b>", {"<b>bold</b>"}, {false}},
        {"✔ <color=lime>done</color>", {"✔ ", "done"}, {false, true}},
    };
    for (const Case& c : cases) {
        auto runs = parseRichText(c.text, Color::white());
        // The loop indexes both lists by run, so their sizes must match first.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i]) << c.text;
            EXPECT_EQ(runs[i].colored, c.colored[i]) << c.text;
        }
    }
    auto lime = parseRichText("<color=lime>x</color>", Color::white());
    // The name lime stands for full green, the same colour as the hex form 00FF00.
    EXPECT_EQ(lime[0].color, Color::rgba8(0, 255, 0));
    auto orange = parseRichText("<color=orange>x</color>", Color::white());
    EXPECT_EQ(orange[0].color, Color::rgba8(255, 165, 0));
    EXPECT_EQ(stripRichText("<color=red>3</color>/5"), "3/5");
}

TEST(RandomSeeds, OneOverrideMakesBothSourcesReproducible) {
    auto draw = [] {
        // Setting the override again must rewind everything: the seeds handed to new generators as
        // well as the shared static source. Otherwise the second draw would differ from the first.
        RandomSeeds::setOverride(42);
        SystemRandom a, b;
        std::vector<int> out;
        for (int i = 0; i < 5; ++i) out.push_back(a.Next(0, 1000));
        for (int i = 0; i < 5; ++i) out.push_back(b.Next(0, 1000));
        for (int i = 0; i < 5; ++i) out.push_back(Random::Range(0, 1000));
        return out;
    };
    EXPECT_EQ(draw(), draw());
    RandomSeeds::setOverride(42);
    SystemRandom a, b;
    // The wide range makes an accidental match between two differently seeded generators very
    // unlikely.
    EXPECT_NE(a.Next(0, 1 << 30), b.Next(0, 1 << 30));  // distinct generators differ
    // The override is global, so it is cleared to keep it from leaking into later tests.
    RandomSeeds::clearOverride();
}

TEST(RandomSeeds, RangesAreHalfOpen) {
    RandomSeeds::setOverride(7);
    SystemRandom r;
    std::set<int> seen;
    // The upper bound is left out, so only 3, 4 and 5 can appear, and 500 draws leave practically
    // no chance of missing one.
    for (int i = 0; i < 500; ++i) seen.insert(r.Next(3, 6));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
    RandomSeeds::clearOverride();
}

TEST(MainThreadQueue, WorkFromAnotherThreadRunsInTheNextFrame) {
    HeadlessWorld w;
    std::thread::id ran;
    std::thread t([&] { w->mainThread().post([&] { ran = std::this_thread::get_id(); }); });
    // Joining first ensures that the work is queued, and that nothing else touches the variable
    // when it is read.
    t.join();
    // A default thread id belongs to no thread, so this shows that the work has not run yet.
    EXPECT_EQ(ran, std::thread::id{});
    w->step();
    EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST(Resources, RefusesPathLikeNames) {
    HeadlessWorld w;
    // A name that climbs out of the folder and a name that does not exist both give an empty
    // result.
    EXPECT_FALSE(w->resources().loadText("../etc/passwd"));
    EXPECT_FALSE(w->resources().loadText("no_such_resource"));
}

TEST(AnimationClips, ScaledClipsFreezeAtTimeScaleZeroUnscaledOnesRun) {
    HeadlessWorld w;
    GameObject* g = w->createObject("anim");
    auto* a = g->addComponent<Animation>();
    // The clips differ in their third value: false follows the game clock, true runs on unscaled
    // time.
    a->addClip("grow", {1.f, false, false, [](GameObject& o, float t) { o.transform().localScale = {t, t}; }, {}});
    a->addClip("ui", {1.f, false, true, [](GameObject& o, float t) { o.transform().localRotation = t; }, {}});
    w->time().timeScale = 0;
    a->play("grow");
    w->runFrames(30);
    // The clip is sampled at t = 0 although time stands still, which sets the scale to 0.
    EXPECT_FLOAT_EQ(g->transform().localScale.x, 0);
    EXPECT_TRUE(a->isPlaying("grow"));
    a->play("ui");
    w->runFrames(90);
    // With no name given, this asks about any clip. The frozen clip could not have finished, so
    // playing the second one must have ended it.
    EXPECT_FALSE(a->isPlaying());
    // 90 frames last longer than the one-second clip, and the final sample must land on exactly 1,
    // not beyond.
    EXPECT_FLOAT_EQ(g->transform().localRotation, 1.f);
}

TEST(AnimationClips, AnimatorBoolStartsClip) {
    HeadlessWorld w;
    GameObject* g = w->createObject("panel");
    auto* a = g->addComponent<Animation>();
    a->addClip("close", {0.3f, false, true, {}, {}});
    auto* an = g->addComponent<Animator>();
    an->onBool("isClose", true, "close");
    // The clip starts within this call; no frame is run before the check.
    an->setBool("isClose", true);
    EXPECT_TRUE(an->getBool("isClose"));
    EXPECT_TRUE(a->isPlaying("close"));
}
