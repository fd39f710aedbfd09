#pragma once
// Tiny synthesiser behind the effects and music: oscillators, filters, envelopes and
// a clip finisher that keeps every sound click-free and below clipping.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace scenes::art::synth {

constexpr float kRate = float(engine::kAudioRate);
constexpr float kTau = 6.28318530718f;

inline int samplesFor(float seconds) { return int(std::lround(seconds * kRate)); }
inline float midiHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

enum class Wave { Sine, Triangle, Square, Pulse25, Pulse12, Saw };

/// Band-limiting correction for the jumps of square and saw waves.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

/// One sample of a wave at `phase` cycles (0..1), `dt` = frequency / rate.
inline float oscillator(Wave w, float phase, float dt) {
    switch (w) {
        case Wave::Sine: return std::sin(kTau * phase);
        case Wave::Triangle: return 4.f * std::fabs(phase - 0.5f) - 1.f;
        case Wave::Saw: return 2.f * phase - 1.f - polyBlep(phase, dt);
        default: {
            float duty = w == Wave::Square ? 0.5f : (w == Wave::Pulse25 ? 0.25f : 0.125f);
            float v = phase < duty ? 1.f : -1.f;
            v += polyBlep(phase, dt);
            float p2 = phase - duty;
            if (p2 < 0) p2 += 1.f;
            v -= polyBlep(p2, dt);
            return v;
        }
    }
}

/// Deterministic white noise in [-1, 1].
struct Noise {
    uint32_t state = 0x9E3779B9u;
    explicit Noise(uint32_t seed = 1) : state(seed * 2654435761u + 12345u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state & 0xFFFFFF) / float(0x7FFFFF) - 1.f;
    }
    float uniform() { return (next() + 1.f) * 0.5f; }
};

/// Zavalishin's state-variable filter: stable under fast cutoff sweeps.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float lp = 0, bp = 0, hp = 0;
    void run(float x, float cutoff, float q) {
        float g = std::tan(3.14159265f * std::fmin(cutoff, kRate * 0.45f) / kRate);
        float k = 1.f / q;
        float a1 = 1.f / (1.f + g * (g + k)), a2 = g * a1, a3 = g * a2;
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
};

/// Attack, then exponential decay with time constant `tau`, cut smoothly at `length`.
struct Env {
    float attack = 0.005f, tau = 0.2f, length = 1.f, release = 0.01f;
    float at(float t) const {
        if (t < 0 || t >= length) return 0.f;
        float a = t < attack ? t / attack : std::exp(-(t - attack) / tau);
        float r = length - t;
        if (r < release) a *= r / release;
        return a;
    }
};

/// Adds a tone gliding exponentially from f0 to f1 over its length.
void tone(std::vector<float>& out, float start, Wave w, float f0, float f1, float amp, const Env& env,
          float vibratoDepth = 0.f, float vibratoRate = 5.5f);
/// Adds a struck bell: inharmonic partials with their own decays.
void bell(std::vector<float>& out, float start, float f, float amp, float tau, float length);
/// Adds filtered noise: `mode` 0 low-pass, 1 band-pass, 2 high-pass; cutoff glides
/// exponentially from c0 to c1.
void noise(std::vector<float>& out, float start, int mode, float c0, float c1, float q, float amp, const Env& env,
           uint32_t seed);

/// Removes DC, fades the ends, scales to `peak` and names the clip.
engine::AudioClip finish(std::string name, std::vector<float> samples, float peak, float fadeMs = 4.f);

}  // namespace scenes::art::synth
