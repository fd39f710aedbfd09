/*
 * Supplies random numbers from one shared generator and from separate SystemRandom objects. Both
 * depend on the single SeedState behind seeds(), whose mutex is held while its fields are used.
 * With an override set, the n-th call of nextSeed depends only on the override and n, so unseeded
 * generators must be constructed in the same order for a run to repeat.
 */
#include "platform/Random.h"

#include <mutex>

namespace engine {
namespace {
struct SeedState {
    std::mutex mu;
    bool fixed = false;
    uint64_t base = 0;
    uint64_t counter = 0;
    std::mt19937 shared{std::random_device{}()};
};
// The function-local static is built on first use, so generators constructed during static
// initialisation find it ready.
SeedState& seeds() {
    static SeedState s;
    return s;
}
uint32_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return uint32_t(x ^ (x >> 31));
}
}  // namespace

void RandomSeeds::setOverride(uint64_t seed) {
    auto& s = seeds();
    std::lock_guard lock(s.mu);
    s.fixed = true;
    s.base = seed;
    s.counter = 0;
    // Seeds the generator directly, because Random::InitState would lock the same non-recursive
    // mutex again.
    s.shared.seed(mix(seed));
}
void RandomSeeds::clearOverride() {
    auto& s = seeds();
    std::lock_guard lock(s.mu);
    s.fixed = false;
}
bool RandomSeeds::hasOverride() {
    auto& s = seeds();
    std::lock_guard lock(s.mu);
    return s.fixed;
}
uint32_t RandomSeeds::nextSeed() {
    auto& s = seeds();
    std::lock_guard lock(s.mu);
    if (s.fixed) return mix(s.base * 1000003ull + ++s.counter);
    return std::random_device{}();
}

SystemRandom::SystemRandom() : eng_(RandomSeeds::nextSeed()) {}

int SystemRandom::Next(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: Next(0, 6) yields 0 to 5.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(eng_);
}

double SystemRandom::NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(eng_); }

}  // namespace engine

namespace Random {
using engine::seeds;
int Range(int a, int b) {
    if (b <= a) return a;
    auto& s = engine::seeds();
    std::lock_guard lock(s.mu);
    return std::uniform_int_distribution<int>(a, b - 1)(s.shared);
}
float Range(float a, float b) {
    if (b <= a) return a;
    auto& s = engine::seeds();
    std::lock_guard lock(s.mu);
    return std::uniform_real_distribution<float>(a, b)(s.shared);
}
float value() { return Range(0.f, 1.f); }
void InitState(uint32_t seed) {
    auto& s = engine::seeds();
    std::lock_guard lock(s.mu);
    s.shared.seed(seed);
}
}  // namespace Random
