// The three music loops: calm chiptune over a chord progression, rendered from a short
// description (key, tempo, chords, rhythms) with a seeded melody.
#include <algorithm>
#include <cmath>
#include <future>

#include "scenes/art/Parts.h"
#include "scenes/art/Synth.h"

namespace scenes::art {

namespace {

using namespace synth;

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};

struct Track {
    const char* name;
    float bpm;
    int tonic;          // MIDI note of the bass tonic
    const int* scale;
    int chords[16];     // scale degree of each bar's chord
    const char* leadA[4];  // eighth-note rhythm per bar: x = note, - = hold, . = rest
    const char* leadB[4];
    const char* bass;   // R root, 5 fifth, O octave, - hold, . rest
    Wave lead, arp;
    int drums;          // 0 none, 1 soft hats, 2 kick + hats + snare
    uint32_t seed;
    float leadGain;
};

const Track kTracks[3] = {
    {"HOME_SCREEN", 84, 41, kMajor, {0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 1, 4, 0, 0},
     {"x-x-x-xx", "x--.x-x-", "x-xxx-x-", "x-----.."}, {"x--xx-x-", "x-x-x--.", "xx-xx-x-", "x-----.."},
     "R---5-R-", Wave::Triangle, Wave::Pulse25, 1, 11, 1.f},
    {"IN_GAME", 104, 43, kMajor, {0, 4, 5, 3, 0, 4, 5, 3, 3, 0, 4, 5, 3, 4, 0, 0},
     {"x-xxx-x-", "x-x-xx-.", "x-xxx-x-", "x---x---"}, {"xx-xx-x-", "x-xxx-x.", "xx-xx-x-", "x-----.."},
     "R-RO5-R5", Wave::Pulse25, Wave::Pulse12, 2, 23, 0.8f},
    {"IN_GAME_HIVE", 96, 38, kDorian, {0, 3, 0, 6, 0, 3, 4, 0, 2, 3, 6, 0, 2, 6, 4, 0},
     {"x-x-xxx-", "x---x-x.", "x-x-xxx-", "x-----.."}, {"xxx-x-x-", "x-x-x-x.", "xxx-x-x-", "x---x---"},
     "R--R5-O-", Wave::Square, Wave::Pulse25, 2, 37, 0.7f},
};

/// MIDI note of scale step `s` above the tonic (7 steps per octave).
int stepNote(const Track& tr, int base, int s) {
    int oct = s >= 0 ? s / 7 : -((-s + 6) / 7);
    int i = s - oct * 7;
    return base + 12 * oct + tr.scale[i];
}

/// Adds a fixed-pitch note with an attack / exponential decay envelope; cheap enough
/// for thousands of notes.
void voice(std::vector<float>& out, int start, int length, Wave w, float hz, float amp, float attack, float tau,
           float vibrato = 0.f) {
    const int rel = std::min(length / 2, samplesFor(0.03f));
    const int n = std::min(length, int(out.size()) - start);
    if (n <= 0 || start < 0) return;
    const float dt = hz / kRate;
    const int atk = std::max(1, samplesFor(attack));
    const float decay = std::exp(-1.f / (tau * kRate));
    // Vibrato from a rotating phasor (5 Hz), easing in after the attack.
    const float vr = kTau * 5.f / kRate, vc = std::cos(vr), vs = std::sin(vr);
    float px = 1.f, py = 0.f;
    float phase = 0.f, level = 1.f;
    for (int i = 0; i < n; ++i) {
        float e = i < atk ? float(i) / float(atk) : (level *= decay);
        if (i >= n - rel) e *= float(n - i) / float(rel);
        float f = dt;
        if (vibrato > 0.f) {
            float nx = px * vc - py * vs;
            py = px * vs + py * vc;
            px = nx;
            f *= 1.f + vibrato * py * std::min(1.f, float(i) / (0.3f * kRate));
        }
        out[size_t(start + i)] += amp * e * oscillator(w, phase, f);
        phase += f;
        if (phase >= 1.f) phase -= 1.f;
    }
}

struct Rng {
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    int pick(int n) { return int(next() % uint32_t(n)); }
};

engine::AudioClip render(const Track& tr) {
    const float eighth = 30.f / tr.bpm;
    const int bars = 16;
    const int total = samplesFor(eighth * 8 * bars);
    auto at = [&](int bar, int e) { return samplesFor(eighth * float(bar * 8 + e)); };
    std::vector<float> mix(size_t(total), 0.f), lead(size_t(total), 0.f);
    const int leadBase = tr.tonic + 24, arpBase = tr.tonic + 24, bassBase = tr.tonic;

    // Melody: phrases A A B A; the second A meets other chords, which varies it.
    for (int phrase = 0; phrase < 4; ++phrase) {
        bool b = phrase == 2;
        Rng rng{tr.seed + (b ? 1000u : 0u)};
        int prev = 7;
        for (int k = 0; k < 4; ++k) {
            const int bar = phrase * 4 + k;
            const int chord = tr.chords[bar];
            const char* rhythm = b ? tr.leadB[k] : tr.leadA[k];
            for (int e = 0; e < 8; ++e) {
                if (rhythm[e] != 'x') continue;
                int len = 1;
                while (e + len < 8 && rhythm[e + len] == '-') ++len;
                int step;
                bool last = k == 3 && e == 0;
                if (last || e % 4 == 0) {
                    // Strong beat: the chord tone nearest the previous note (the tonic to close).
                    int best = prev, bestDist = 99;
                    const int tones[3] = {chord, chord + 2, chord + 4};
                    for (int t : tones)
                        for (int o = -7; o <= 14; o += 7) {
                            int c = (last && phrase % 2 == 1) ? o + 7 : t + o;
                            int d = std::abs(c - prev) + (rng.pick(3) == 0 ? 1 : 0);
                            if (c >= 3 && c <= 13 && d < bestDist) { best = c; bestDist = d; }
                        }
                    step = best;
                } else {
                    static const int moves[6] = {-2, -1, -1, 1, 1, 2};
                    step = prev + moves[rng.pick(6)];
                    if (step < 3 || step > 13) step = prev + (prev < 8 ? 1 : -1);
                }
                prev = step;
                float hz = midiHz(float(stepNote(tr, leadBase, step)));
                int s0 = at(bar, e), n = samplesFor(eighth * float(len) * 0.92f);
                voice(lead, s0, n, tr.lead, hz, 0.16f * tr.leadGain, 0.012f, len > 3 ? 0.9f : 0.35f, len > 3 ? 0.006f : 0.f);
            }
        }
    }

    for (int bar = 0; bar < bars; ++bar) {
        const int chord = tr.chords[bar];
        // Arpeggio through the chord.
        static const int arp[8] = {0, 2, 4, 7, 4, 2, 0, 2};
        for (int e = 0; e < 8; ++e) {
            float hz = midiHz(float(stepNote(tr, arpBase, chord + arp[e]) - 12));
            voice(mix, at(bar, e), samplesFor(eighth * 1.5f), tr.arp, hz, 0.045f, 0.004f, 0.12f);
        }
        // Bass.
        for (int e = 0; e < 8; ++e) {
            char c = tr.bass[e];
            if (c != 'R' && c != '5' && c != 'O') continue;
            int len = 1;
            while (e + len < 8 && tr.bass[e + len] == '-') ++len;
            int step = chord + (c == '5' ? 4 : (c == 'O' ? 7 : 0));
            int midi = stepNote(tr, bassBase, step);
            if (midi > bassBase + 12) midi -= 12;
            voice(mix, at(bar, e), samplesFor(eighth * float(len) * 0.9f), Wave::Triangle, midiHz(float(midi)), 0.3f,
                  0.006f, 0.6f);
        }
        // Soft pad under the menu tune.
        if (tr.drums == 1)
            for (int t = 0; t < 3; ++t) {
                float hz = midiHz(float(stepNote(tr, tr.tonic + 12, chord + 2 * t)));
                voice(mix, at(bar, 0), samplesFor(eighth * 7.8f), Wave::Triangle, hz, 0.035f, 0.25f, 2.5f);
            }
        // Percussion.
        for (int e = 0; e < 8; ++e) {
            float t = eighth * float(bar * 8 + e);
            if (tr.drums == 2 && e % 4 == 0) tone(mix, t, Wave::Sine, 120, 45, 0.35f, {0.002f, 0.07f, 0.18f, 0.03f});
            if (tr.drums == 2 && (e == 2 || e == 6))
                noise(mix, t, 1, 2000, 1500, 0.9f, 0.12f, {0.001f, 0.05f, 0.12f, 0.03f}, uint32_t(bar * 8 + e));
            if (e % 2 == 1 || tr.drums == 1)
                noise(mix, t, 2, 8000, 8000, 0.7f, tr.drums == 1 ? 0.025f : 0.05f, {0.001f, 0.015f, 0.04f, 0.01f},
                      uint32_t(1000 + bar * 8 + e));
        }
    }

    // Echo on the lead, wrapped around so the loop point carries the tail.
    const int delay = samplesFor(eighth * 3);
    std::vector<float> wet(size_t(total), 0.f);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < total; ++i) {
            int j = i - delay;
            if (j < 0) j += total;
            wet[size_t(i)] = lead[size_t(j)] + 0.3f * wet[size_t(j)];
        }
    float lp = 0.f;
    for (int i = 0; i < total; ++i) {
        float x = mix[size_t(i)] + lead[size_t(i)] + 0.28f * wet[size_t(i)];
        lp += 0.55f * (x - lp);  // gentle top roll-off
        mix[size_t(i)] = lp;
    }
    return finish(tr.name, std::move(mix), 0.36f, 10.f);
}

}  // namespace

std::vector<engine::AudioClip> MakeMusic() {
    // The loops are independent: render them side by side.
    std::vector<std::future<engine::AudioClip>> jobs;
    for (const Track& t : kTracks) jobs.push_back(std::async(std::launch::async | std::launch::deferred, [&t] { return render(t); }));
    std::vector<engine::AudioClip> out;
    for (auto& j : jobs) out.push_back(j.get());
    return out;
}

}  // namespace scenes::art
