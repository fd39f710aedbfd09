/*
 * Emits bursts of particles and moves them frame by frame. play appends burstCount particles with
 * random start values to particles_, so overlapping bursts add up, and Update ages, moves, bounces
 * and removes them. onFinished fires from Update when the last one expires; stop empties the list
 * itself, so the next Update returns early and no callback follows.
 */
#include "platform/Particles.h"

#include <cmath>

#include "platform/World.h"

namespace engine {

void ParticleSystem::play(bool withChildren) {
    Vec2 origin = transform().position();
    Vec2 scale = transform().lossyScale();
    float k = std::fabs(scale.x);
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        // The spread is centred on direction: with direction 90 and spread 360, a draw of 0.25
        // gives 90 - 90 = 0 degrees, straight to the right.
        float ang = (direction + (float(rng_.NextDouble()) - 0.5f) * spread) * 3.14159265f / 180.f;
        float speed = (speedMin + float(rng_.NextDouble()) * (speedMax - speedMin)) * k;
        p.pos = origin;
        p.vel = {std::cos(ang) * speed, std::sin(ang) * speed};
        p.life = lifeMin + float(rng_.NextDouble()) * (lifeMax - lifeMin);
        p.size = (sizeMin + float(rng_.NextDouble()) * (sizeMax - sizeMin)) * k;
        p.rotation = float(rng_.NextDouble()) * 360.f;
        p.spin = (float(rng_.NextDouble()) * 2 - 1) * spinMax;
        p.color = startColor;
        particles_.push_back(p);
    }
    if (withChildren)
        for (auto& ch : gameObject()->children())
            if (auto* ps = ch->getComponent<ParticleSystem>()) ps->play(true);
}

void ParticleSystem::stop(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (auto& ch : gameObject()->children())
            if (auto* ps = ch->getComponent<ParticleSystem>()) ps->stop(true);
}

void ParticleSystem::Update() {
    if (particles_.empty()) return;
    TimeState& ts = World::current().time();
    float dt = unscaledTime ? ts.unscaledDeltaTime : ts.deltaTime;
    if (dt <= 0) return;
    GameObject* plane = collisionPlane.get();
    float floorY = plane ? plane->transform().position().y : -1e9f;
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
        // Only falling particles bounce, so one already on its way up is not turned back. Landing
        // at -4 with bounce 0.35 leaves 1.4 upwards, and sideways speed drops to 70%.
        if (p.pos.y < floorY && p.vel.y < 0) {
            p.pos.y = floorY;
            p.vel = {p.vel.x * 0.7f, -p.vel.y * bounce};
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (particles_.empty() && onFinished) onFinished();
}

}  // namespace engine
