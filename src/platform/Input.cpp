/*
 * Turns raw pointer events into button clicks and handler callbacks. World runs beginFrame first,
 * which retires old pointers, queues the polled events and counts touches, and then dispatch,
 * which handles the queue in order. A press picks its targets by hit test and stores them in the
 * Pointer record, so later moves and the release go to those targets wherever the pointer is.
 * Targets are held as Ref and looked up again at each use, because callbacks may destroy them.
 */
#include "platform/Input.h"

#include <algorithm>

#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/World.h"

namespace engine {

Vec2 PointerEventData::worldPosition() const { return World::current().camera().screenToWorld(position); }

GameObject* Input::pressTarget(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.pressObj.get();
}

void Input::beginFrame(std::vector<RawPointerEvent>& polled) {
    // Pointers released last frame are gone now.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->second.releasedThisFrame || !it->second.down) it = pointers_.erase(it);
        else ++it;
    }
    // Polled events go after those injected earlier, which keeps both groups in arrival order.
    pending_.insert(pending_.end(), polled.begin(), polled.end());
    // Count every pointer that is down at any moment of this frame.
    std::map<int, bool> seen;
    // Counts pointers still held plus those pressed in this batch, keyed by id so none counts
    // twice. A tap that goes down and up within one frame still gives 1.
    for (auto& [id, p] : pointers_) seen[id] = true;
    for (auto& e : pending_)
        if (e.type == RawPointerEvent::Type::Down) seen[e.pointerId] = true;
    touchCount_ = int(seen.size());
}

// Finds the nearest enabled component implementing H, from the start object up through its
// parents. A destroyed object on the way ends the search with null.
template <class H>
static H* findHandler(GameObject* start) {
    for (GameObject* g = start; g; g = g->parentObject()) {
        if (g->isDestroyed()) return nullptr;
        for (auto& c : g->components()) {
            if (c->isDestroyed() || !c->enabled) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
        }
    }
    return nullptr;
}

// Same upward search, but returns the object that holds the handler, which can be stored in a Ref
// between events.
template <class H>
static GameObject* handlerObject(GameObject* start) {
    for (GameObject* g = start; g; g = g->parentObject()) {
        for (auto& c : g->components())
            if (!c->isDestroyed() && c->enabled && dynamic_cast<H*>(c.get())) return g;
    }
    return nullptr;
}

// UI is tested before colliders, and any UI hit hides the colliders behind it even when no button
// is found. The button may be an ancestor of the hit object, such as the parent of a label.
GameObject* Input::hitTest(Vec2 screen, GameObject** uiButton) const {
    *uiButton = nullptr;
    World& w = World::current();
    if (GameObject* ui = w.renderer().uiHitTest(screen)) {
        for (GameObject* g = ui; g; g = g->parentObject())
            if (auto* b = g->getComponent<UIButton>(); b && b->enabled) { *uiButton = g; break; }
        return ui;
    }
    Vec2 wp = w.camera().screenToWorld(screen);
    auto hits = w.physics().overlapAll(wp, eventLayerMask);
    if (hits.empty()) return nullptr;
    // Highest priority first; among equals the most recently made collider.
    auto best = std::max_element(hits.begin(), hits.end(), [](Collider2D* a, Collider2D* b) {
        if (a->eventPriority != b->eventPriority) return a->eventPriority < b->eventPriority;
        return a->instanceId() < b->instanceId();
    });
    return (*best)->gameObject();
}

void Input::handle(const RawPointerEvent& e) {
    lastPosition_ = e.screen;
    PointerEventData data;
    data.pointerId = e.pointerId;
    data.position = e.screen;
    switch (e.type) {
        case RawPointerEvent::Type::Down: {
            Pointer& p = pointers_[e.pointerId];
            // Clears drag state and targets left by an earlier press with the same id.
            p = Pointer{};
            p.down = true;
            p.pressPos = p.lastPos = e.screen;
            GameObject* button = nullptr;
            GameObject* hit = hitTest(e.screen, &button);
            data.pressPosition = e.screen;
            // A button takes the whole press: pointer-down and drag handlers are not called, and
            // the click is decided on release.
            if (button) {
                p.clickObj = button;
                p.pressObj = button;
                return;
            }
            if (!hit) return;
            if (GameObject* h = handlerObject<IPointerDownHandler>(hit)) {
                p.pressObj = h;
                if (auto* handler = findHandler<IPointerDownHandler>(h)) handler->OnPointerDown(data);
            }
            p.dragObj = handlerObject<IDragHandler>(hit);
            if (!p.dragObj) p.dragObj = handlerObject<IBeginDragHandler>(hit);
            // An object with only drag handlers becomes the press target too, so pressTarget
            // reports it.
            if (!p.pressObj) p.pressObj = p.dragObj.get();
            break;
        }
        case RawPointerEvent::Type::Move: {
            auto it = pointers_.find(e.pointerId);
            if (it == pointers_.end() || !it->second.down) return;
            Pointer& p = it->second;
            data.pressPosition = p.pressPos;
            data.delta = e.screen - p.lastPos;
            p.lastPos = e.screen;
            GameObject* target = p.dragObj.get();
            if (!target) return;
            if (!p.dragging) {
                // Distance is measured from the press point, so slow motion adds up: with a
                // threshold of 10, two moves of 6 in one direction start the drag on the second.
                if (Vec2::distance(e.screen, p.pressPos) < dragThreshold) return;
                p.dragging = true;
                data.dragging = true;
                if (auto* h = findHandler<IBeginDragHandler>(target)) h->OnBeginDrag(data);
                // OnBeginDrag may have destroyed the target, so it is looked up again before
                // OnDrag.
                target = p.dragObj.get();
                if (!target) return;
            }
            data.dragging = true;
            if (auto* h = findHandler<IDragHandler>(target)) h->OnDrag(data);
            break;
        }
        case RawPointerEvent::Type::Up: {
            auto it = pointers_.find(e.pointerId);
            if (it == pointers_.end() || !it->second.down) return;
            Pointer& p = it->second;
            p.down = false;
            // The record stays until the next beginFrame, so the release remains visible for the
            // rest of this frame.
            p.releasedThisFrame = true;
            data.pressPosition = p.pressPos;
            data.delta = e.screen - p.lastPos;
            data.dragging = p.dragging;
            if (GameObject* c = p.clickObj.get()) {
                GameObject* button = nullptr;
                hitTest(e.screen, &button);
                auto* b = c->getComponent<UIButton>();
                // Clicks only if the release lands on the button that was pressed and it is still
                // active; sliding off cancels the click.
                if (button == c && b && c->activeInHierarchy()) b->click();
                return;
            }
            // Pointer-up is delivered before end-drag, and end-drag only if the threshold was
            // passed.
            if (GameObject* t = p.pressObj.get())
                if (auto* h = findHandler<IPointerUpHandler>(t)) h->OnPointerUp(data);
            if (p.dragging)
                if (GameObject* t = p.dragObj.get())
                    if (auto* h = findHandler<IEndDragHandler>(t)) h->OnEndDrag(data);
            break;
        }
    }
}

void Input::dispatch() {
    std::vector<RawPointerEvent> events;
    // Emptying the queue first means events injected by a handler wait for the next dispatch
    // instead of changing the vector being looped over.
    events.swap(pending_);
    for (auto& e : events) handle(e);
}

void Input::forgetObjects() { pointers_.clear(); }

}  // namespace engine
