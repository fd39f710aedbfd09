/*
 * Finds the colliders that lie under a world point. Colliders join the world's Physics list in
 * their constructor and leave it in their destructor, which is what keeps the raw pointers in
 * colliders_ valid without owning them. raycast and overlapAll scan the whole list and test the
 * layer bit first, then liveness, and the shape last.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"

namespace engine {

Collider2D::Collider2D() { World::current().physics().add(this); }
Collider2D::~Collider2D() {
    // A collider can outlive the world at shutdown, and then there is no list left to leave.
    if (World::exists()) World::current().physics().remove(this);
}

bool Collider2D::isLive() const { return isActiveAndEnabled(); }

bool Collider2D::overlapPoint(Vec2 world) const {
    const Transform& t = transform();
    Vec2 local = t.inverseTransformPoint(world) - offset;
    switch (shape) {
        case Shape::Box:
            return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
        case Shape::Circle:
            return local.length() <= radius;
        case Shape::Hexagon: {
            // Pointy-top hexagon with corner radius `radius`.
            float x = std::fabs(local.x), y = std::fabs(local.y);
            float w = radius * 0.8660254f;
            if (x > w || y > radius) return false;
            // The slanted edge runs from (0, radius) to (w, radius / 2); the expression is zero on
            // it and negative beyond it. With radius 0.5, the point (0.4, 0.4) passes the box test
            // above but gives about -0.057, so it is outside.
            return radius * w - radius * 0.5f * x - w * y >= -1e-6f;
        }
    }
    return false;
}

int Physics::nameToLayer(const std::string& name) {
    if (name == "Default") return 0;
    if (name == "TransparentFX") return 1;
    if (name == "Ignore Raycast") return 2;
    if (name == "Water") return 4;
    if (name == "UI") return 5;
    if (name == "Board") return 8;
    if (name == "Block") return 9;
    return -1;
}

int Physics::getMask(std::initializer_list<const char*> names) {
    int m = 0;
    for (const char* n : names) {
        int l = nameToLayer(n);
        // Unknown names add no bit. "Board" and "Block" together give 256 | 512 = 768.
        if (l >= 0) m |= 1 << l;
    }
    return m;
}

std::vector<Collider2D*> Physics::overlapAll(Vec2 point, int layerMask) const {
    std::vector<Collider2D*> out;
    for (Collider2D* c : colliders_) {
        if (!((layerMask >> c->gameObject()->layer) & 1)) continue;
        if (!c->isLive() || !c->overlapPoint(point)) continue;
        out.push_back(c);
    }
    return out;
}

RaycastHit2D Physics::raycast(Vec2 point, int layerMask) const {
    RaycastHit2D best;
    for (Collider2D* c : colliders_) {
        if (!((layerMask >> c->gameObject()->layer) & 1)) continue;
        if (!c->isLive() || !c->overlapPoint(point)) continue;
        if (!best.collider || c->instanceId() > best.collider->instanceId()) best.collider = c;
    }
    return best;
}

void Physics::remove(Collider2D* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

}  // namespace engine
