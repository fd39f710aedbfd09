/*
 * Finds the open pop-ups by walking the object tree from the world's roots and asking the markers
 * on the way. A marker needs a live, active object first and then the consent of its isOpen
 * callback, if one is set.
 */
#include "gameplay_ui/PopupMarker.h"

#include "platform/World.h"

bool PopupMarker::IsOpen() const {
    if (!gameObject() || !gameObject()->activeInHierarchy() || isDestroyed()) return false;
    return isOpen ? isOpen() : true;
}

std::vector<std::string> PopupMarker::OpenPopups() {
    std::vector<std::string> out;
    std::vector<engine::GameObject*> stack;
    auto& roots = engine::world().roots();
    // Pushed backwards because the stack pops the last entry first: roots A, B are visited as A,
    // A's children, B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        engine::GameObject* g = stack.back();
        stack.pop_back();
        if (g->isDestroyed() || !g->activeSelf()) continue;
        if (auto* m = g->getComponent<PopupMarker>(); m && m->IsOpen()) out.push_back(m->popupName);
        for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) stack.push_back(it->get());
    }
    return out;
}
