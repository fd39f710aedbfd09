/*
 * Defines sound as mono float clips, the output interface that plays them, and the object that
 * game code talks to. Audio looks a clip up by name, scales effects by its effects volume and
 * hands the result to the AudioDevice.
 */
#pragma once
// The two audio sources: looping music and overlapping one-shot effects.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

constexpr int kAudioRate = 44100;

struct AudioClip {
    std::string name;
    std::vector<float> samples;  // mono, kAudioRate, in [-1, 1]
    // 22050 samples give 0.5 seconds.
    float seconds() const { return float(samples.size()) / kAudioRate; }
};

/// A sound output (SDL_mixer); absent when headless.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void playMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(const AudioClip& clip, float volume) = 0;
};

class Audio {
public:
    explicit Audio(AudioDevice* device) : device_(device) {}
    void registerClip(AudioClip clip);
    // Null for an unknown name. The pointer holds until the same name is registered again or this
    // object is destroyed.
    const AudioClip* clip(const std::string& name) const;

    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    void setMusicVolume(float v);
    float musicVolume() const { return musicVolume_; }
    const std::string& currentMusic() const { return music_; }
    bool musicPlaying() const { return !music_.empty(); }

    void playOneShot(const std::string& name, float volume = 1.f);
    void setEffectsVolume(float v) { effectsVolume_ = v; }
    float effectsVolume() const { return effectsVolume_; }

    /// Effects started since the previous call, in order (names).
    std::vector<std::string> takePlayed();

private:
    // Not owned; null means no output, otherwise it must outlive this object.
    AudioDevice* device_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::string music_;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    std::vector<std::string> played_;
};

}  // namespace engine
