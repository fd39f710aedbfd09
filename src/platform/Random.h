#pragma once
// The shared generator and seedable generator objects. Both take their seeds from one
// place, so fixing it (--seed, tests) makes a whole game reproducible.
#include <cstdint>
#include <random>

namespace engine {

class RandomSeeds {
public:
    /// Fixes every seed from now on (the shared generator is re-seeded at once).
    static void setOverride(uint64_t seed);
    static void clearOverride();
    static bool hasOverride();
    /// A fresh seed: derived from the override when set, else from the OS.
    static uint32_t nextSeed();
};

/// A seedable generator (the game's `m_random`).
class SystemRandom {
public:
    SystemRandom();  // seeded from RandomSeeds
    explicit SystemRandom(uint32_t seed) : eng_(seed) {}
    /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Next(int minInclusive, int maxExclusive);
    int Next(int maxExclusive) { return Next(0, maxExclusive); }
    double NextDouble();

private:
    std::mt19937 eng_;
};

}  // namespace engine

/// The shared generator, in the game's vocabulary.
namespace Random {
/// Uniform integer in [a, b); a when b <= a.
int Range(int a, int b);
/// Uniform float in [a, b].
float Range(float a, float b);
float value();
void InitState(uint32_t seed);
}  // namespace Random
