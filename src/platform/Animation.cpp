/*
 * Plays one named clip at a time on a game object and lets boolean parameters start clips.
 * Animation keeps the clip's name and elapsed time, which Update advances; an empty name means
 * nothing is playing. Animator calls play when a changed parameter matches a rule.
 */
#include "platform/Animation.h"

#include <cmath>

#include "platform/World.h"

namespace engine {

void Animation::play(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    // Switching clips runs the old clip's reset first; playing the current clip again only rewinds
    // it.
    if (!current_.empty() && current_ != name) stop();
    current_ = name;
    t_ = 0;
    if (it->second.apply) it->second.apply(*gameObject(), 0);
}

void Animation::stop() {
    if (current_.empty()) return;
    auto it = clips_.find(current_);
    current_.clear();
    t_ = 0;
    if (it != clips_.end() && it->second.reset) it->second.reset(*gameObject());
}

void Animation::Update() {
    if (current_.empty()) return;
    auto it = clips_.find(current_);
    if (it == clips_.end()) { current_.clear(); return; }
    AnimClip& clip = it->second;
    TimeState& ts = World::current().time();
    t_ += clip.unscaledTime ? ts.unscaledDeltaTime : ts.deltaTime;
    // A one-shot clip ends exactly on its duration: at 1.3 of 1.2 it is applied at 1.2. Its reset
    // is not run, so the final pose stays.
    if (!clip.loop && t_ >= clip.duration) {
        if (clip.apply) clip.apply(*gameObject(), clip.duration);
        current_.clear();
        t_ = 0;
        return;
    }
    // With a duration of 2, an elapsed 5 shows the pose at 1. A zero duration skips fmod, which
    // would give NaN.
    float t = clip.loop && clip.duration > 0 ? std::fmod(t_, clip.duration) : t_;
    if (clip.apply) clip.apply(*gameObject(), t);
}

void Animator::setBool(const std::string& name, bool value) {
    auto it = params_.find(name);
    // A parameter that was not set before counts as changed even when set to false, although
    // getBool already reads it as false, so the first setting fires its rules.
    bool changed = it == params_.end() || it->second != value;
    params_[name] = value;
    if (!changed) return;
    for (auto& r : rules_)
        if (r.param == name && r.value == value)
            if (auto* a = gameObject()->getComponent<Animation>()) a->play(r.clip);
    if (onChanged) onChanged(name, value);
}

bool Animator::getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void Animator::onBool(const std::string& param, bool value, const std::string& clip) {
    rules_.push_back({param, value, clip});
}

}  // namespace engine
