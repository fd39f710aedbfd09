#pragma once
// Pointer input: mouse and touches become pointers routed to UI and colliders.
#include <map>
#include <vector>

#include "platform/Backend.h"
#include "platform/GameObject.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // screen pixels, origin top-left
    Vec2 pressPosition;
    Vec2 delta;
    bool dragging = false;
    Vec2 worldPosition() const;
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };

class Input {
public:
    /// Pixels a pointer must travel from its press before a drag starts.
    float dragThreshold = 10.f;
    /// Layers whose colliders receive pointer events (all by default).
    int eventLayerMask = ~0;

    /// Queues a raw event; dispatched in the next frame's event phase.
    void inject(const RawPointerEvent& e) { pending_.push_back(e); }
    void pointerDown(Vec2 screen, int id = 0) { inject({RawPointerEvent::Type::Down, id, screen}); }
    void pointerMove(Vec2 screen, int id = 0) { inject({RawPointerEvent::Type::Move, id, screen}); }
    void pointerUp(Vec2 screen, int id = 0) { inject({RawPointerEvent::Type::Up, id, screen}); }

    /// Active pointers this frame; a pointer released this frame still counts.
    int touchCount() const { return touchCount_; }
    Vec2 mousePosition() const { return lastPosition_; }
    bool isPressed(int id = 0) const { return pointers_.count(id) && pointers_.at(id).down; }
    /// The object that received the press of this pointer (null when none).
    GameObject* pressTarget(int id = 0) const;

    // Frame phases, called by World.
    void beginFrame(std::vector<RawPointerEvent>& polled);
    void dispatch();
    /// Drops routing to objects that are gone.
    void forgetObjects();

private:
    struct Pointer {
        bool down = false;
        bool releasedThisFrame = false;
        bool dragging = false;
        Vec2 pressPos, lastPos;
        Ref<GameObject> pressObj, dragObj, clickObj;
    };
    void handle(const RawPointerEvent& e);
    GameObject* hitTest(Vec2 screen, GameObject** uiButton) const;

    std::vector<RawPointerEvent> pending_;
    std::map<int, Pointer> pointers_;
    int touchCount_ = 0;
    Vec2 lastPosition_;
};

}  // namespace engine
