#pragma once
// 2D point ray casts against colliders, filtered by layer.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace engine {

class Collider2D : public Component {
public:
    enum class Shape { Box, Hexagon, Circle };
    Shape shape = Shape::Box;
    Vec2 size{1, 1};      // box size in local units
    Vec2 offset;          // local centre offset
    float radius = 0.5f;  // hexagon (pointy top, centre to corner) or circle, local units
    /// Higher wins when several colliders under a pointer could take an event.
    int eventPriority = 0;

    Collider2D();
    ~Collider2D() override;
    bool overlapPoint(Vec2 world) const;
    bool isLive() const;  // enabled, alive, active in hierarchy
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    static constexpr int kAllLayers = ~0;
    /// Layer numbers by name: "Default" 0, "Ignore Raycast" 2, "UI" 5, "Board" 8.
    static int nameToLayer(const std::string& name);
    static int getMask(std::initializer_list<const char*> names);

    /// The collider at `point` on the asked layers (the most recently made one wins ties).
    RaycastHit2D raycast(Vec2 point, int layerMask = kAllLayers) const;
    std::vector<Collider2D*> overlapAll(Vec2 point, int layerMask = kAllLayers) const;

    void add(Collider2D* c) { colliders_.push_back(c); }
    void remove(Collider2D* c);

private:
    std::vector<Collider2D*> colliders_;
};

}  // namespace engine
