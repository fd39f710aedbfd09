#pragma once
// The square board's heads-up display (score board so far).
#include "definitions/Definitions.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

namespace Puzzle::Block::GameUIManager {

class GameplayUI : public engine::Component {
public:
    static GameplayUI* Instance;

    // Set by the scene.
    engine::Ref<engine::UIText> scoreCountText;          // level mode
    engine::Ref<engine::UIText> scoreTimeMode;           // time mode
    engine::Ref<engine::UIText> bestRecordTextTimeMode;  // time mode
    engine::Ref<engine::GameObject> levelModeUIPanel, timeModeUIPanel;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateScoreBoard();
    /// Goal texts; filled in with the level goals.
    void UpdateAchivementNormal(Puzzle::Game::Definition::Achivement one, Puzzle::Game::Definition::Achivement two);
    void UpdateAchivementBellHeart(int indexAchivement);
    void UpdateEnergyBar();
    void UpdateTextEnergyCountTime();
    /// Toggles the pause panel when no effect runs (the panel arrives with the HUD).
    void PauseButton();

    // Level goals and their pop-ups (filled in with the level goals).
    void UpdateAchivement();
    void InitAchivementText(int amount, Puzzle::Game::Definition::BlockColorID colorId);
    void InitPopUpOpenLevelTarget(int amount, Puzzle::Game::Definition::BlockColorID colorId, int index);
    void SetIsDoneAchivementToFalse();
    void OpenPopUpTarget();
    void ClosePopUpTarget();
    void OpenPopUpVictory();
    void ReturnToMenu();

    // Time mode's clock display (filled in with the clock).
    void StartBarTimeCour();
    void StopCountTime();
    void UpdateCurrentTimeText();

private:
    void NameFieldTexts();
};

}  // namespace Puzzle::Block::GameUIManager
