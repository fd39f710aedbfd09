// SDL_mixer output: channel 0 is reserved for music, the others play effects.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Log.h"
#include "platform/sdl/SdlBackend.h"

namespace engine {
namespace {

// Channel numbers run from 0 to 15, so with channel 0 kept for music up to fifteen effects can
// sound at once. started_ has one slot for each channel.
constexpr int kChannels = 16;
constexpr int kMusicChannel = 0;

// Turns a 0 to 1 volume into the mixer's integer scale, rounding to the nearest step: 0.5 gives 64
// of 128.
int mixVolume(float v) { return int(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

// Converts clips to the device's own format on first use and plays them from a cache. The cache
// owns the sample bytes, so an entry must outlive every channel still reading from it.
class SdlAudioDevice : public AudioDevice {
public:
    // Expects the mixer to be open already and takes it over: the destructor closes it. The three
    // values must describe the device as it really runs, because convert() produces exactly that
    // format.
    SdlAudioDevice(int freq, Uint16 format, int channels) : freq_(freq), format_(format), channels_(channels) {
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1);  // Mix_PlayChannel(-1) never picks the music channel
    }

    ~SdlAudioDevice() override {
        // Channels read straight from the cached bytes, so all of them stop before the chunks and
        // then the buffers go.
        Mix_HaltChannel(-1);
        for (auto& [clip, conv] : cache_) Mix_FreeChunk(conv.chunk);
        cache_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const AudioClip& clip, bool loop, float volume) override {
        // Stops the old music before the new clip is looked up, so a clip that cannot be played
        // leaves silence.
        Mix_HaltChannel(kMusicChannel);
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return;
        Mix_Volume(kMusicChannel, mixVolume(volume));
        if (Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0) < 0) {
            Log::warning(std::string("music \"") + clip.name + "\" did not start: " + Mix_GetError());
        }
    }

    void stopMusic() override { Mix_HaltChannel(kMusicChannel); }

    void setMusicVolume(float volume) override { Mix_Volume(kMusicChannel, mixVolume(volume)); }

    void playEffect(const AudioClip& clip, float volume) override {
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return;
        // Pick the channel first so its volume is set before the first sample plays;
        // when all are busy the effect that started longest ago gives way.
        int channel = -1;
        for (int c = 1; c < kChannels && channel < 0; ++c) {
            if (!Mix_Playing(c)) channel = c;
        }
        if (channel < 0) {
            // The search starts at started_ + 1, but subtracting started_ itself gives the real
            // channel number. The smallest value is the oldest start.
            channel = int(std::min_element(started_ + 1, started_ + kChannels) - started_);
            Mix_HaltChannel(channel);
        }
        Mix_Volume(channel, mixVolume(volume));
        // The counter grows by one for each effect that starts, so it orders starts without a
        // clock. A failed start leaves the channel's old value.
        if (Mix_PlayChannel(channel, chunk, 0) >= 0) started_[channel] = ++playCounter_;
    }

private:
    struct Converted {
        const float* data = nullptr;  // identifies the clip's contents at conversion time
        size_t samples = 0;
        std::vector<uint8_t> bytes;   // Mix_QuickLoad_RAW plays from here without copying
        Mix_Chunk* chunk = nullptr;
    };

    // Clips are cached by address; one that was replaced in place is converted again.
    Mix_Chunk* chunkFor(const AudioClip& clip) {
        auto it = cache_.find(&clip);
        if (it != cache_.end()) {
            if (it->second.data == clip.samples.data() && it->second.samples == clip.samples.size()) {
                return it->second.chunk;
            }
            // Any channel playing the old chunk must stop first, since erase() destroys the bytes
            // it reads.
            release(it->second);
            cache_.erase(it);
        }
        // Tested after the lookup, so a clip that has become empty also loses its old entry.
        if (clip.samples.empty()) return nullptr;
        Converted conv;
        conv.data = clip.samples.data();
        conv.samples = clip.samples.size();
        if (!convert(clip, conv.bytes) || conv.bytes.empty()) return nullptr;
        conv.chunk = Mix_QuickLoad_RAW(conv.bytes.data(), Uint32(conv.bytes.size()));
        if (!conv.chunk) {
            Log::warning(std::string("cannot load clip \"") + clip.name + "\": " + Mix_GetError());
            return nullptr;
        }
        // Moving conv hands over the vector's heap buffer without copying it, so the pointer held
        // by the chunk stays valid inside the map.
        return cache_.emplace(&clip, std::move(conv)).first->second.chunk;
    }

    void release(Converted& conv) {
        for (int c = 0; c < kChannels; ++c) {
            if (Mix_GetChunk(c) == conv.chunk) Mix_HaltChannel(c);
        }
        Mix_FreeChunk(conv.chunk);  // frees the header only: the bytes are ours
    }

    // Mono float at kAudioRate to whatever the device was opened with.
    bool convert(const AudioClip& clip, std::vector<uint8_t>& out) {
        // Works on a copy so the clip stays unchanged. NaN and infinity become silence, and other
        // values are clipped to -1 to 1.
        std::vector<float> mono(clip.samples.size());
        std::transform(clip.samples.begin(), clip.samples.end(), mono.begin(), [](float s) {
            return std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
        });
        // One stream handles sample format, channel count and rate together. For 16-bit stereo at
        // the same rate, each mono float becomes four bytes.
        SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, kAudioRate, format_, Uint8(channels_), freq_);
        if (!stream) {
            Log::warning(std::string("audio conversion unavailable: ") + SDL_GetError());
            return false;
        }
        // The flush makes the stream release what it still holds back for resampling; without it
        // the end of the clip could be missing.
        bool ok = SDL_AudioStreamPut(stream, mono.data(), int(mono.size() * sizeof(float))) == 0 &&
                  SDL_AudioStreamFlush(stream) == 0;
        if (ok) {
            // Sized from what is ready, then cut to what was really read, so no padding is played
            // as sound.
            out.resize(size_t(SDL_AudioStreamAvailable(stream)));
            int got = SDL_AudioStreamGet(stream, out.data(), int(out.size()));
            ok = got >= 0;
            out.resize(ok ? size_t(got) : 0);
        }
        SDL_FreeAudioStream(stream);
        if (!ok) Log::warning(std::string("audio conversion failed for \"") + clip.name + "\"");
        return ok;
    }

    int freq_;
    Uint16 format_;
    int channels_;
    std::map<const AudioClip*, Converted> cache_;
    // Value of playCounter_ at each channel's last effect start; 0 means none yet.
    uint64_t started_[kChannels] = {};
    uint64_t playCounter_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    // Each later failure undoes the steps before it in reverse order, so a null result leaves
    // neither the mixer nor the audio subsystem open.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no audio: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kAudioRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warning(std::string("no audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The open call only asks for a format. The queried values are the ones clips must be
    // converted to.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) {
        Log::warning(std::string("audio device has no format: ") + Mix_GetError());
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioDevice>(freq, format, channels);
}

}  // namespace engine
