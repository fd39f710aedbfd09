// The sound effects, in SoundEffect order.
#include <algorithm>
#include <cmath>

#include "scenes/art/Parts.h"
#include "scenes/art/Synth.h"

namespace scenes::art {

namespace synth {

// Mixes one note into out by adding, so repeated calls layer. The envelope's length sets the
// duration, and whatever falls outside the buffer is dropped. f0 and f1 must both be positive,
// because the glide is built from their ratio.
void tone(std::vector<float>& out, float start, Wave w, float f0, float f1, float amp, const Env& env,
          float vibratoDepth, float vibratoRate) {
    int s0 = samplesFor(start), n = samplesFor(env.length);
    float phase = 0, f = f0;
    // Multiplying by a constant ratio covers equal musical intervals in equal times: a glide from
    // 200 to 800 Hz passes 400 at the halfway point. The max avoids dividing by zero for an empty
    // note.
    const float glide = std::pow(f1 / f0, 1.f / float(std::max(1, n)));  // per-sample ratio
    for (int i = 0; i < n && s0 + i < int(out.size()); ++i, f *= glide) {
        if (s0 + i < 0) continue;
        float t = float(i) / kRate;
        float fi = f;
        if (vibratoDepth > 0) {
            // Vibrato eases in so that short notes stay steady.
            float depth = vibratoDepth * std::fmin(1.f, t / 0.25f);
            fi *= 1.f + depth * std::sin(kTau * vibratoRate * t);
        }
        float dt = fi / kRate;
        out[size_t(s0 + i)] += amp * env.at(t) * oscillator(w, phase, dt);
        // Phase is counted in cycles and accumulated, so the waveform stays continuous while the
        // frequency glides or wobbles. Dropping whole cycles keeps it in 0 to 1 and preserves
        // float precision on long notes.
        phase += dt;
        phase -= std::floor(phase);
    }
}

// Sums sine partials at mostly non-integer ratios, which gives the metallic colour. Higher
// partials are quieter and use a smaller share of tau, so the strike starts bright and mellows
// into the fundamental.
void bell(std::vector<float>& out, float start, float f, float amp, float tau, float length) {
    struct Partial { float ratio, gain, decay; };
    const Partial partials[] = {{1.f, 1.f, 1.f}, {2.f, 0.5f, 0.7f}, {2.76f, 0.35f, 0.45f}, {5.4f, 0.15f, 0.25f}, {8.93f, 0.06f, 0.15f}};
    for (const Partial& p : partials) {
        // Skips partials close to half the sample rate, where they would fold back as false lower
        // tones.
        if (f * p.ratio > kRate * 0.45f) continue;
        Env e{0.002f, tau * p.decay, length, 0.02f};
        tone(out, start, Wave::Sine, f * p.ratio, f * p.ratio, amp * p.gain, e);
    }
}

// Filters noise with a cutoff gliding from c0 to c1, both positive, and mixes it into out. Mode 0
// takes the filter's lp output, 1 takes bp and other values take hp. Generator and filter are
// local, so no state carries from one call to the next.
void noise(std::vector<float>& out, float start, int mode, float c0, float c1, float q, float amp, const Env& env,
           uint32_t seed) {
    Noise rng(seed);
    Svf svf;
    int s0 = samplesFor(start), n = samplesFor(env.length);
    const float glide = std::pow(c1 / c0, 1.f / float(std::max(1, n)));
    float cutoff = c0;
    for (int i = 0; i < n && s0 + i < int(out.size()); ++i, cutoff *= glide) {
        float t = float(i) / kRate;
        // Runs even for samples before the buffer start, so the filter has already settled when
        // the audible part begins.
        svf.run(rng.next(), cutoff, q);
        float y = mode == 0 ? svf.lp : (mode == 1 ? svf.bp : svf.hp);
        if (s0 + i >= 0) out[size_t(s0 + i)] += amp * env.at(t) * y;
    }
}

// Last step for each effect. The order counts: the DC blocker moves the sample values, so fades
// come after it, and the peak is measured after the fades so that the loudest remaining sample
// lands on the requested level.
engine::AudioClip finish(std::string name, std::vector<float> s, float peak, float fadeMs) {
    // DC blocker.
    float x1 = 0, y1 = 0;
    for (float& v : s) {
        // Passes changes and lets a constant offset leak away: a steady input of 1 gives 1,
        // 0.9995, 0.9990 and so on. x1 must keep the unfiltered input, hence the separate y.
        float y = v - x1 + 0.9995f * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
    // Capped at half the clip so the fade-in and fade-out never overlap.
    const size_t fade = std::min(s.size() / 2, size_t(samplesFor(fadeMs / 1000.f)));
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / float(fade);
        g = g * g * (3 - 2 * g);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent clip is left alone instead of dividing by zero. Because of this scaling, the
    // amplitudes in the recipes below only set the balance between layers, not the final loudness.
    if (m > 0)
        for (float& v : s) v *= peak / m;
    if (!s.empty()) s.front() = s.back() = 0.f;
    return {std::move(name), std::move(s)};
}

}  // namespace synth

namespace {

using namespace synth;

// Fixes the clip's length up front; layers mixed in later cannot extend it.
std::vector<float> buffer(float seconds) { return std::vector<float>(size_t(samplesFor(seconds)), 0.f); }

float note(const char* name) {
    // "C5", "F#4", "Bb3".
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The letter must be a capital A to G, and the octave a single digit.
    int n = base[name[0] - 'A'];
    int i = 1;
    if (name[i] == '#') { ++n; ++i; }
    else if (name[i] == 'b') { --n; ++i; }
    // Octave -1 starts at number 0, hence the +1: "C5" gives 0 + 12 * 6 = 72, and "F#4" gives 6 +
    // 60 = 66.
    return midiHz(float(n + 12 * (name[i] - '0' + 1)));
}

engine::AudioClip pickBlock() {
    auto s = buffer(0.09f);
    tone(s, 0, Wave::Sine, 700, 1150, 1.f, {0.002f, 0.025f, 0.09f, 0.01f});
    tone(s, 0, Wave::Triangle, 1400, 2300, 0.2f, {0.001f, 0.012f, 0.05f, 0.01f});
    noise(s, 0, 2, 3000, 3000, 0.7f, 0.3f, {0.0005f, 0.003f, 0.01f, 0.003f}, 1);
    return finish("PICK_BLOCK", std::move(s), 0.55f);
}

engine::AudioClip placeBlock() {
    auto s = buffer(0.2f);
    tone(s, 0, Wave::Sine, 200, 180, 1.f, {0.001f, 0.045f, 0.2f, 0.02f});
    tone(s, 0, Wave::Sine, 420, 400, 0.6f, {0.001f, 0.03f, 0.15f, 0.02f});
    tone(s, 0, Wave::Sine, 990, 960, 0.3f, {0.001f, 0.012f, 0.08f, 0.01f});
    noise(s, 0, 1, 1800, 1200, 1.5f, 0.8f, {0.0005f, 0.006f, 0.03f, 0.005f}, 2);
    return finish("PLACE_BLOCK", std::move(s), 0.75f);
}

// Two low buzzes, at 0.02 s and 0.2 s. Each is built in its own buffer so that the low-pass can
// run over the mixed square and saw before the result is added to the clip.
engine::AudioClip cantPlace() {
    auto s = buffer(0.4f);
    for (int k = 0; k < 2; ++k) {
        float t = 0.02f + float(k) * 0.18f;
        std::vector<float> buzz = buffer(0.16f);
        tone(buzz, 0, Wave::Square, 98, 92, 0.6f, {0.006f, 1.f, 0.15f, 0.03f});
        // Tuned slightly off the square so the two waves drift against each other and sound
        // rougher.
        tone(buzz, 0, Wave::Saw, 98.8f, 93, 0.5f, {0.006f, 1.f, 0.15f, 0.03f});
        Svf lp;
        for (size_t i = 0; i < buzz.size(); ++i) {
            lp.run(buzz[i], 900, 0.8f);
            size_t j = size_t(samplesFor(t)) + i;
            if (j < s.size()) s[j] += lp.lp;
        }
    }
    return finish("CANT_PLACE_BLOCK", std::move(s), 0.6f);
}

// The tones and the noise band climb together to suggest a sweep along the line. The bell enters
// at 0.1 s and ends at 0.54 s, just inside the buffer.
engine::AudioClip destroyLine() {
    auto s = buffer(0.55f);
    tone(s, 0, Wave::Triangle, 500, 2200, 0.8f, {0.005f, 0.2f, 0.5f, 0.08f});
    tone(s, 0, Wave::Pulse25, 500, 2200, 0.18f, {0.005f, 0.15f, 0.45f, 0.08f});
    noise(s, 0, 1, 2000, 9000, 2.f, 0.6f, {0.02f, 0.15f, 0.5f, 0.1f}, 3);
    bell(s, 0.1f, note("E7"), 0.25f, 0.25f, 0.44f);
    return finish("DESTROY_LINE_BLOCK", std::move(s), 0.75f);
}

/// Lead notes of a fanfare: pitch, start and length in seconds.
struct Step { const char* pitch; float at, len; };

// Plays each step as a lead, a triangle an octave below and, when harmony is above zero, a third
// voice at that frequency ratio. The final step gets a slower decay, a longer release and vibrato,
// so n must match the table's length.
void fanfare(std::vector<float>& s, const Step* steps, int n, Wave lead, float harmony) {
    for (int i = 0; i < n; ++i) {
        const Step& st = steps[i];
        float f = note(st.pitch);
        bool last = i == n - 1;
        Env e{0.008f, last ? 0.5f : 0.25f, st.len, last ? 0.15f : 0.03f};
        tone(s, st.at, lead, f, f, 0.35f, e, last ? 0.012f : 0.f);
        tone(s, st.at, Wave::Triangle, f * 0.5f, f * 0.5f, 0.35f, e);
        if (harmony > 0) tone(s, st.at, Wave::Triangle, f * harmony, f * harmony, 0.22f, e);
    }
}

engine::AudioClip victory() {
    auto s = buffer(1.5f);
    // The first steps last 0.13 s but start 0.12 s apart, so neighbours overlap slightly and leave
    // no gap. The last ends at 1.46 s, within the 1.5 s buffer.
    const Step steps[] = {{"C5", 0.f, 0.13f}, {"E5", 0.12f, 0.13f}, {"G5", 0.24f, 0.13f}, {"C6", 0.36f, 1.1f}};
    fanfare(s, steps, 4, Wave::Square, 0.f);
    // Held chord and a bass under the last note.
    for (const char* p : {"C5", "E5", "G5"}) tone(s, 0.36f, Wave::Triangle, note(p), note(p), 0.25f, {0.02f, 0.6f, 1.1f, 0.2f});
    tone(s, 0.36f, Wave::Triangle, note("C3"), note("C3"), 0.5f, {0.01f, 0.5f, 1.1f, 0.2f});
    bell(s, 0.36f, note("C7"), 0.12f, 0.4f, 1.0f);
    return finish("VICTORY_SOUND", std::move(s), 0.8f);
}

engine::AudioClip newRecord() {
    auto s = buffer(1.5f);
    const Step steps[] = {{"G4", 0.f, 0.09f}, {"G4", 0.1f, 0.09f}, {"G4", 0.2f, 0.09f}, {"D5", 0.3f, 0.24f},
                          {"B4", 0.55f, 0.12f}, {"D5", 0.67f, 0.12f}, {"G5", 0.8f, 0.68f}};
    fanfare(s, steps, 7, Wave::Pulse25, 0.7937f);  // a major third below
    tone(s, 0.8f, Wave::Triangle, note("G2"), note("G2"), 0.5f, {0.01f, 0.5f, 0.68f, 0.15f});
    // Alternates G6 with a note about a major third higher. The fourth bell would run to 1.54 s;
    // tone stops at the buffer's end and the fade in finish smooths the cut.
    for (int k = 0; k < 4; ++k) bell(s, 0.8f + float(k) * 0.08f, note("G6") * (k % 2 ? 1.26f : 1.f), 0.08f, 0.2f, 0.5f);
    return finish("NEW_RECORD", std::move(s), 0.8f);
}

engine::AudioClip fantastic() {
    auto s = buffer(0.95f);
    const char* run[] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6"};
    // Nine notes of a C major pentatonic run, 0.065 s apart. Each rings for up to 0.3 s, so
    // several sound at once and blur into a shimmer.
    for (int i = 0; i < 9; ++i) {
        float f = note(run[i]), t = float(i) * 0.065f;
        tone(s, t, Wave::Pulse25, f, f, 0.25f, {0.004f, 0.09f, 0.3f, 0.05f});
        tone(s, t, Wave::Sine, f * 2, f * 2, 0.15f, {0.002f, 0.06f, 0.2f, 0.05f});
    }
    bell(s, 0.58f, note("C7"), 0.2f, 0.25f, 0.36f);
    return finish("FANTASTIC_SOUND", std::move(s), 0.75f);
}

engine::AudioClip gameOver() {
    auto s = buffer(1.45f);
    const char* fall[] = {"G4", "F#4", "F4", "E4"};
    // Steps down by semitones every 0.3 s. The longer last note starts at 0.9 s and fills the
    // buffer exactly to 1.45 s.
    for (int i = 0; i < 4; ++i) {
        float f = note(fall[i]), t = float(i) * 0.3f;
        bool last = i == 3;
        float len = last ? 0.55f : 0.3f;
        Env e{0.01f, last ? 0.35f : 0.2f, len, last ? 0.2f : 0.04f};
        // Only the last note sags, by about a semitone. The square below ends at 0.47, half of
        // 0.94, so it stays an octave under throughout.
        tone(s, t, Wave::Triangle, f, last ? f * 0.94f : f, 0.6f, e, last ? 0.02f : 0.f);
        tone(s, t, Wave::Square, f * 0.5f, last ? f * 0.47f : f * 0.5f, 0.12f, e);
    }
    return finish("GAME_OVER", std::move(s), 0.7f);
}

engine::AudioClip axeSkill() {
    auto s = buffer(0.45f);
    noise(s, 0, 1, 600, 2500, 1.2f, 0.5f, {0.1f, 0.02f, 0.13f, 0.01f}, 4);
    // The swing noise above lasts 0.13 s, so it stops just as the impact begins. The impact layers
    // share this start and must move together with that length.
    const float hit = 0.13f;
    tone(s, hit, Wave::Sine, 150, 70, 1.f, {0.001f, 0.06f, 0.3f, 0.03f});
    tone(s, hit, Wave::Sine, 330, 310, 0.45f, {0.001f, 0.03f, 0.15f, 0.02f});
    tone(s, hit, Wave::Sine, 660, 640, 0.25f, {0.001f, 0.02f, 0.1f, 0.02f});
    noise(s, hit, 0, 3000, 800, 0.7f, 0.9f, {0.0005f, 0.02f, 0.12f, 0.02f}, 5);
    return finish("AXE_SKILL", std::move(s), 0.85f);
}

engine::AudioClip exchangeSkill() {
    auto s = buffer(0.62f);
    // Three swishes run back to back, each 0.15 s long and pitched higher than the one before: 700
    // to 2600 Hz, then 1000 to 3100, then 1300 to 3600. A different seed for each keeps their
    // grain from repeating.
    for (int k = 0; k < 3; ++k)
        noise(s, float(k) * 0.15f, 1, 700.f + 300.f * float(k), 2600.f + 500.f * float(k), 1.8f, 0.7f,
              {0.06f, 0.04f, 0.15f, 0.03f}, 6 + uint32_t(k));
    tone(s, 0.42f, Wave::Sine, 1200, 1800, 0.25f, {0.01f, 0.06f, 0.18f, 0.04f});
    return finish("EXCHANGE_SKILL", std::move(s), 0.65f);
}

engine::AudioClip timeSkill() {
    auto s = buffer(1.05f);
    // Ticks fall at 0, 0.12 and 0.24 s, at 3000, 2400 and 3000 Hz. The bells start at 0.36 s,
    // where the fourth tick would have been, so the rhythm leads into the chime.
    for (int k = 0; k < 3; ++k) {
        float t = float(k) * 0.12f, f = k % 2 ? 2400.f : 3000.f;
        tone(s, t, Wave::Sine, f, f, 0.5f, {0.0005f, 0.006f, 0.03f, 0.005f});
        noise(s, t, 1, 4000, 4000, 2.f, 0.4f, {0.0005f, 0.003f, 0.012f, 0.003f}, 9 + uint32_t(k));
    }
    bell(s, 0.36f, note("C6"), 0.6f, 0.45f, 0.68f);
    bell(s, 0.36f, note("G6"), 0.25f, 0.35f, 0.68f);
    return finish("TIME_SKILL", std::move(s), 0.7f);
}

// Synthesises its samples directly because the pitch both climbs and swings, which tone's single
// glide cannot express. A half-sine envelope starts and ends the clip near silence.
engine::AudioClip rotateSkill() {
    auto s = buffer(0.45f);
    int n = int(s.size());
    float phase = 0, phase2 = 0;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / kRate, x = t / 0.45f;
        // Rises from 600 to 1000 Hz while swinging 250 Hz either way, 7 times a second, so about
        // three swings fit in the clip.
        float f = 600.f + 400.f * x + 250.f * std::sin(kTau * 7.f * t);
        float env = std::sin(3.14159f * x);
        s[size_t(i)] = env * (0.7f * std::sin(kTau * phase) + 0.3f * oscillator(Wave::Triangle, phase2, f * 0.5f / kRate));
        phase += f / kRate;
        // The half-speed voice needs its own phase; halving the wrapped main phase would jump at
        // every wrap.
        phase2 += f * 0.5f / kRate;
        phase -= std::floor(phase);
        phase2 -= std::floor(phase2);
    }
    return finish("ROTATE_SKILL", std::move(s), 0.6f);
}

engine::AudioClip rocketEffect() {
    // The slow rise and upward band sweep give the launch its swell; the quieter hiss and sine
    // layered on top climb with it.
    auto s = buffer(0.75f);
    noise(s, 0, 1, 300, 3500, 1.5f, 1.f, {0.25f, 0.2f, 0.75f, 0.1f}, 12);
    noise(s, 0, 2, 5000, 8000, 0.7f, 0.15f, {0.2f, 0.2f, 0.7f, 0.1f}, 13);
    tone(s, 0, Wave::Sine, 400, 1600, 0.12f, {0.2f, 0.2f, 0.6f, 0.1f});
    return finish("ROCKET_EFFECT", std::move(s), 0.8f);
}

engine::AudioClip lavaBreak() {
    auto s = buffer(0.5f);
    Noise rng(77);
    // Crackles thinning out over the first 0.3 s.
    float t = 0;
    // Stops at 0.3 s or 40 pops, whichever comes first.
    for (int k = 0; k < 40 && t < 0.3f; ++k) {
        float len = 0.002f + 0.005f * rng.uniform();
        noise(s, t, 0, 2500.f + 2000.f * rng.uniform(), 1500, 0.8f, 0.4f + 0.6f * rng.uniform(),
              {0.0005f, len * 0.5f, len, 0.001f}, 20 + uint32_t(k));
        // The gap widens as t grows. For a draw of 0.5 it is 14 ms at the start and 34 ms at 0.25
        // s.
        t += 0.004f + 0.02f * rng.uniform() * (1.f + t * 8.f);
    }
    tone(s, 0, Wave::Sine, 95, 50, 0.9f, {0.002f, 0.08f, 0.3f, 0.03f});
    noise(s, 0.02f, 2, 6000, 6000, 0.7f, 0.12f, {0.02f, 0.2f, 0.48f, 0.1f}, 99);
    return finish("LAVA_BREAK", std::move(s), 0.8f);
}

// The second bell follows 0.07 s later, a fifth above the first, with a sine an octave beneath it
// for body.
engine::AudioClip collectItem() {
    auto s = buffer(0.55f);
    bell(s, 0, note("E6"), 0.5f, 0.25f, 0.4f);
    bell(s, 0.07f, note("B6"), 0.5f, 0.25f, 0.45f);
    tone(s, 0.07f, Wave::Sine, note("B5"), note("B5"), 0.3f, {0.003f, 0.15f, 0.45f, 0.05f});
    return finish("COLLECT_ITEM", std::move(s), 0.6f);
}

engine::AudioClip buttonClick() {
    auto s = buffer(0.06f);
    tone(s, 0, Wave::Sine, 1900, 1700, 0.8f, {0.0005f, 0.006f, 0.04f, 0.005f});
    noise(s, 0, 2, 4000, 4000, 0.7f, 0.4f, {0.0003f, 0.0015f, 0.006f, 0.002f}, 14);
    // The fade also covers the clip's start, and the noise tick lasts only 6 ms, so a long fade
    // would swallow the click.
    return finish("BUTTON_CLICK", std::move(s), 0.5f, 2.f);
}

// An upward sweep of under two octaves, with a faint triangle an octave above that dies away
// sooner.
engine::AudioClip popUp() {
    auto s = buffer(0.16f);
    tone(s, 0, Wave::Sine, 280, 950, 1.f, {0.003f, 0.04f, 0.15f, 0.02f});
    tone(s, 0, Wave::Triangle, 560, 1900, 0.15f, {0.003f, 0.025f, 0.1f, 0.02f});
    return finish("POP_UP", std::move(s), 0.6f);
}

engine::AudioClip bombExplosion() {
    auto s = buffer(1.4f);
    noise(s, 0, 0, 4000, 120, 0.8f, 1.f, {0.003f, 0.4f, 1.4f, 0.2f}, 15);
    noise(s, 0, 1, 900, 200, 1.f, 0.6f, {0.002f, 0.15f, 0.8f, 0.2f}, 16);
    tone(s, 0, Wave::Sine, 72, 32, 1.2f, {0.002f, 0.25f, 1.f, 0.2f});
    // Applied to the finished mix, so the layers distort together: 0.1 becomes about 0.15, while 1
    // is held to about 0.91. It must come before finish, which would otherwise set a peak that
    // this line then changes.
    for (float& v : s) v = std::tanh(v * 1.5f);  // a little grit
    return finish("BOMB_EXPLOSION", std::move(s), 0.9f);
}

}  // namespace

// Position in the vector is what identifies a clip, from pickBlock at 0 to bombExplosion at 17.
// Inserting one in the middle shifts every later index, so the enum has to change with it.
std::vector<engine::AudioClip> MakeEffects() {
    std::vector<engine::AudioClip> out;
    out.push_back(pickBlock());
    out.push_back(placeBlock());
    out.push_back(cantPlace());
    out.push_back(destroyLine());
    out.push_back(victory());
    out.push_back(newRecord());
    out.push_back(fantastic());
    out.push_back(gameOver());
    out.push_back(axeSkill());
    out.push_back(exchangeSkill());
    out.push_back(timeSkill());
    out.push_back(rotateSkill());
    out.push_back(rocketEffect());
    out.push_back(lavaBreak());
    out.push_back(collectItem());
    out.push_back(buttonClick());
    out.push_back(popUp());
    out.push_back(bombExplosion());
    return out;
}

}  // namespace scenes::art
