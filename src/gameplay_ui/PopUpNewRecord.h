#pragma once
// The new-record pop-up: the new best score, share it, then on to the game-over pop-up.
#include "gameplay_ui/PopUpPanel.h"
#include "platform/Render.h"

class PopUpNewRecord : public PopUpPanel {
public:
    // Set by the scene.
    engine::Ref<engine::UIText> bestScore;

    void Start() override;
    void ShareButton();
    void CloseNewRecordButton();
};
