/*
 * Keeps clips by name along with the requested music and volumes, and forwards sound to an
 * optional device. Requests are recorded before the device check, so currentMusic and takePlayed
 * answer the same way with or without one.
 */
#include "platform/Audio.h"

#include "platform/Log.h"

namespace engine {

void Audio::registerClip(AudioClip clip) {
    // The name is copied out first because the next line moves the clip away.
    std::string name = clip.name;
    clips_[name] = std::make_shared<AudioClip>(std::move(clip));
}

const AudioClip* Audio::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

void Audio::playMusic(const std::string& name, bool loop) {
    music_ = name;
    if (!device_) return;
    if (const AudioClip* c = clip(name)) device_->playMusic(*c, loop, musicVolume_);
}

void Audio::stopMusic() {
    music_.clear();
    if (device_) device_->stopMusic();
}

void Audio::setMusicVolume(float v) {
    musicVolume_ = v;
    if (device_) device_->setMusicVolume(v);
}

void Audio::playOneShot(const std::string& name, float volume) {
    played_.push_back(name);
    // Bounds the list when takePlayed is not called: the 4097th name drops the oldest.
    if (played_.size() > 4096) played_.erase(played_.begin());
    if (!device_) return;
    if (const AudioClip* c = clip(name)) device_->playEffect(*c, volume * effectsVolume_);
}

std::vector<std::string> Audio::takePlayed() {
    std::vector<std::string> out;
    out.swap(played_);
    return out;
}

}  // namespace engine
