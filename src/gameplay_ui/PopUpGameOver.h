#pragma once
// The game-over pop-up: the game's score and the best score of its mode; try again or
// leave for the menu. Serves the square board (and the hive board once it exists).
#include "gameplay_ui/PopUpPanel.h"
#include "platform/Render.h"

class PopUpGameOver : public PopUpPanel {
public:
    // Set by the scene.
    engine::Ref<engine::UIText> scoreText, bestScoreText;

    void Start() override;
    /// Back to the menu through the HUD.
    void ClosePopUpButton();
    /// The same level or time game again.
    void TryAgainButton();
};
