// The synthesised effects and music loops: present under the names the game plays,
// clean (no clipping, NaN, DC or clicks at the ends) and at sensible lengths and levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/art/Art.h"

namespace {

// SoundEffect order, then MainMusic order.
const std::vector<std::string> kEffects = {
    "PICK_BLOCK",  "PLACE_BLOCK",    "CANT_PLACE_BLOCK", "DESTROY_LINE_BLOCK", "VICTORY_SOUND", "NEW_RECORD",
    "FANTASTIC_SOUND", "GAME_OVER",  "AXE_SKILL",        "EXCHANGE_SKILL",     "TIME_SKILL",    "ROTATE_SKILL",
    "ROCKET_EFFECT", "LAVA_BREAK",   "COLLECT_ITEM",     "BUTTON_CLICK",       "POP_UP",        "BOMB_EXPLOSION"};
const std::vector<std::string> kMusic = {"HOME_SCREEN", "IN_GAME", "IN_GAME_HIVE"};

// Root mean square, a measure of average loudness that ignores sign. Needs at least one sample: an
// empty clip would divide zero by zero.
double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

// Synthesises the clips once for the whole suite and shares them through a static pointer. The
// tests only read them, so their order does not matter.
class ArtSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { clips_ = new std::vector<engine::AudioClip>(scenes::art::GenerateSounds()); }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    // Searches by name and gives null when there is none. The pointer leads into the shared vector
    // and is good until the suite is torn down.
    static const engine::AudioClip* find(const std::string& name) {
        for (const auto& c : *clips_)
            if (c.name == name) return &c;
        return nullptr;
    }
    static std::vector<engine::AudioClip>* clips_;
};
std::vector<engine::AudioClip>* ArtSounds::clips_ = nullptr;

TEST_F(ArtSounds, EveryEffectAndLoopIsThereInOrder) {
    std::vector<std::string> names;
    for (const auto& c : *clips_) names.push_back(c.name);
    std::vector<std::string> want = kEffects;
    want.insert(want.end(), kMusic.begin(), kMusic.end());
    // Compares the complete lists, so an extra, missing or misplaced clip fails as well as a wrong
    // name: 18 effects, then 3 loops.
    EXPECT_EQ(names, want);
}

TEST_F(ArtSounds, ClipsAreCleanAndInRange) {
    for (const auto& c : *clips_) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.samples.empty());
        float peak = 0;
        // Summed as double, so that rounding over a long loop does not pass for an offset.
        double sum = 0;
        for (float v : c.samples) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
            sum += v;
        }
        EXPECT_LE(peak, 0.9f);
        // The upper limit leaves headroom below full scale; this lower one rejects a clip that is
        // practically silent.
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(std::fabs(sum / double(c.samples.size())), 0.01);  // no DC
        // Start and end at rest, so neither a one-shot nor a loop seam clicks.
        EXPECT_LT(std::fabs(c.samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(c.samples.back()), 1e-3f);
        // The neighbours of the end samples must be small too, or a clip could start at zero and
        // jump on the next sample.
        EXPECT_LT(std::fabs(c.samples[1]), 0.02f);
        EXPECT_LT(std::fabs(c.samples[c.samples.size() - 2]), 0.02f);
    }
}

TEST_F(ArtSounds, EffectsAreShortAndLoopsLong) {
    for (const auto& n : kEffects) {
        SCOPED_TRACE(n);
        const auto* c = find(n);
        // Ends the test on an unknown name, before the pointer is used.
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->seconds(), 0.05f);
        EXPECT_LE(c->seconds(), 1.5f);
    }
    for (const auto& n : kMusic) {
        SCOPED_TRACE(n);
        const auto* c = find(n);
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->seconds(), 30.f);
        EXPECT_LE(c->seconds(), 60.f);
    }
}

TEST_F(ArtSounds, MusicSitsWellBelowTheEffects) {
    std::vector<double> fx;
    for (const auto& n : kEffects) fx.push_back(rms(find(n)->samples));
    std::sort(fx.begin(), fx.end());
    // With 18 effects this is the tenth quietest, the upper of the two middle values. A median
    // keeps one very loud or very soft effect from moving the limit.
    const double median = fx[fx.size() / 2];
    for (const auto& n : kMusic) {
        SCOPED_TRACE(n);
        double r = rms(find(n)->samples);
        // With a median of 0.2, for example, a loop has to stay below 0.12.
        EXPECT_LT(r, 0.6 * median);
        EXPECT_GT(r, 0.01);  // but audible
    }
}

TEST_F(ArtSounds, LoopsDifferFromEachOther) {
    // Distinct tempo or key gives distinct lengths; same-length loops would be suspicious.
    const auto* a = find("HOME_SCREEN");
    const auto* b = find("IN_GAME");
    const auto* c = find("IN_GAME_HIVE");
    // All three pairs are compared, because two lengths that both differ from a third can still
    // equal each other.
    EXPECT_NE(a->samples.size(), b->samples.size());
    EXPECT_NE(b->samples.size(), c->samples.size());
    EXPECT_NE(a->samples.size(), c->samples.size());
}

}  // namespace
