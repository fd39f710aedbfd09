/*
 * Closes a pop-up in two steps that share the closing_ flag: ClosePanel sets the flag and the
 * animator parameters, and OnDisable destroys the object once the animation has hidden it. Through
 * the marker, the same flag ends the pop-up's open state as soon as closing starts.
 */
#include "gameplay_ui/PopUpPanel.h"

#include "gameplay_ui/PopupMarker.h"
#include "platform/Animation.h"
#include "platform/World.h"

void PopUpPanel::Awake() {
    // A pop-up on its way out no longer counts as open.
    if (auto* marker = gameObject()->getComponent<PopupMarker>()) {
        // The callback is stored in another component, so it holds a Ref and tests it for null
        // instead of keeping a bare this.
        engine::Ref<PopUpPanel> self(this);
        marker->isOpen = [self] {
            PopUpPanel* p = self.get();
            return p && !p->IsClosing();
        };
    }
}

void PopUpPanel::OpenPanel() {
    if (auto* animator = gameObject()->getComponent<engine::Animator>()) {
        animator->setBool("isClose", false);
        animator->setBool("isDoneClose", true);
    }
}

void PopUpPanel::ClosePanel() {
    if (closing_) return;
    closing_ = true;
    auto* animation = gameObject()->getComponent<engine::Animation>();
    auto* animator = gameObject()->getComponent<engine::Animator>();
    // With no "Close" clip nothing would hide the panel, and OnDisable would not come to destroy
    // it.
    if (!animator || !animation || !animation->hasClip("Close")) {
        engine::world().destroy(gameObject());
        return;
    }
    animator->setBool("isClose", true);
    animator->setBool("isDoneClose", false);
}

void PopUpPanel::OnDisable() {
    if (closing_) engine::world().destroy(gameObject());
}
