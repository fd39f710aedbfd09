#pragma once
// Named animation clips and animator boolean parameters.
#include <functional>
#include <map>
#include <string>

#include "platform/GameObject.h"

namespace engine {

struct AnimClip {
    float duration = 1.f;
    bool loop = false;
    bool unscaledTime = false;  // keeps running while the time scale is 0 (pop-ups)
    /// Applies the clip at time t (seconds from its start).
    std::function<void(GameObject&, float t)> apply;
    /// Restores what the clip changed when it stops.
    std::function<void(GameObject&)> reset;
};

/// Plays one clip at a time; advanced each frame after Update.
class Animation : public Component {
public:
    void addClip(const std::string& name, AnimClip clip) { clips_[name] = std::move(clip); }
    bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }
    void play(const std::string& name);
    void stop();
    bool isPlaying() const { return !current_.empty(); }
    bool isPlaying(const std::string& name) const { return current_ == name; }
    const std::string& currentClip() const { return current_; }
    void Update() override;
    void OnDisable() override { stop(); }

private:
    std::map<std::string, AnimClip> clips_;
    std::string current_;
    float t_ = 0;
};

/// Boolean parameters; a change can start clips on the same object's Animation.
class Animator : public Component {
public:
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    /// When `param` becomes `value`, play `clip`.
    void onBool(const std::string& param, bool value, const std::string& clip);
    std::function<void(const std::string&, bool)> onChanged;

private:
    std::map<std::string, bool> params_;
    struct Rule { std::string param; bool value; std::string clip; };
    std::vector<Rule> rules_;
};

}  // namespace engine
