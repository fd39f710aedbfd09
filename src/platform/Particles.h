#pragma once
// A small CPU particle system: bursts of sprites with gravity, fading and a floor.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Random.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1, size = 0.2f, rotation = 0, spin = 0;
        Color color;
    };

    // Main settings.
    std::string sprite = "shard";
    int sheetFrames = 1;           // horizontal frames in `sprite`
    float sheetFrame = 0;          // start frame as a fraction 0..1 of the sheet (frame = value * frames)
    Color startColor = Color::white();
    int burstCount = 12;
    float lifeMin = 0.4f, lifeMax = 0.8f;
    float speedMin = 1.5f, speedMax = 4.f;
    float sizeMin = 0.12f, sizeMax = 0.25f;
    float gravity = 9.f;           // world units / s², downwards
    float spread = 360.f;          // degrees around `direction`
    float direction = 90.f;        // degrees; 90 = up
    float spinMax = 360.f;
    bool fadeOut = true;
    bool shrink = true;
    std::string sortingLayer = "Effect";
    int sortingOrder = 0;
    bool unscaledTime = false;
    /// Particles bounce off the horizontal plane at this object's world y (the floor).
    Ref<GameObject> collisionPlane;
    float bounce = 0.35f;

    /// Emits a burst at the object's position (and starts child systems too).
    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    bool isAlive() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Called once when the last particle of a burst has died.
    std::function<void()> onFinished;

    void Update() override;

private:
    std::vector<Particle> particles_;
    SystemRandom rng_;
};

}  // namespace engine
