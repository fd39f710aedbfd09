#pragma once
// What the end-of-game pop-ups share: opening and closing through the animator
// parameters "isClose" / "isDoneClose", and going away once the closing has played.
#include "platform/GameObject.h"

class PopUpPanel : public engine::Component {
public:
    void Awake() override;
    void OnDisable() override;

    /// Open animation ("isClose" false, "isDoneClose" true).
    void OpenPanel();
    /// Close animation ("isClose" true, "isDoneClose" false); the animation hides the
    /// panel at its end and the pop-up is destroyed then (at once when it has none).
    /// Its buttons do nothing from here on.
    void ClosePanel();
    bool IsClosing() const { return closing_; }

private:
    bool closing_ = false;
};
