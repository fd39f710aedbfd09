#pragma once
// The square board's heads-up display: the score board, the level goals, the pause
// panel with its switches, the level-target pop-up and the victory pop-up.
#include <string>
#include <vector>

#include "definitions/Definitions.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

namespace engine {
class Animator;
}

namespace Puzzle::Block::GameUIManager {

class GameplayUI : public engine::Component {
public:
    using Achivement = Puzzle::Game::Definition::Achivement;
    using BlockColorID = Puzzle::Game::Definition::BlockColorID;

    static GameplayUI* Instance;

    // Set by the scene.
    engine::Ref<engine::UIText> scoreCountText;          // level mode
    engine::Ref<engine::UIText> scoreTimeMode;           // time mode
    engine::Ref<engine::UIText> bestRecordTextTimeMode;  // time mode
    engine::Ref<engine::GameObject> levelModeUIPanel, timeModeUIPanel;

    // The two goal slots: remaining count and icon, on a plate shown while the slot is
    // in use this level.
    engine::Ref<engine::UIText> achivementOneText, achivementTwoText;
    engine::Ref<engine::UIImage> achivementOneImage, achivementTwoImage;
    std::vector<engine::Ref<engine::GameObject>> achivementPlates;
    /// Goal icons, indexed by BlockColorID.
    std::vector<std::string> listSpriteAchivement;
    /// "LEVEL n" over the level-mode score; the pause panel's title.
    engine::Ref<engine::UIText> txtLevelTitle, txtTitlePause;

    // Pause panel: open exactly while its own (background) image is enabled; its
    // animator is looked up at start when the scene did not set it.
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::Animator> pausePanelAnim;
    /// The switches' images, and their pictures: element 0 on, element 1 off.
    engine::Ref<engine::UIImage> musicButton, sfxButton;
    std::vector<std::string> musicSprite, sfxSprite;

    // Level-target pop-up: the panel, its background image (enabled = open), its
    // animator, and its contents; the two targets sit on plates shown while in use.
    engine::Ref<engine::GameObject> popUpLevelMode;
    engine::Ref<engine::UIImage> popUpLevelModeParent;
    engine::Ref<engine::Animator> pausePopUpPanelAnim;
    engine::Ref<engine::UIText> levelCurrentText, scoreTargetText, targetOneText, targetTwoText;
    engine::Ref<engine::UIImage> targetOneImagePopUp, targetTwoImagePopUp;
    std::vector<engine::Ref<engine::GameObject>> targetPlatesPopUp;
    /// The line over the targets; it reads differently when the level has none.
    engine::Ref<engine::UIText> txtTargetHint;

    // Victory pop-up.
    engine::Ref<engine::GameObject> popUpVictory;
    engine::Ref<engine::UIText> victoryLevelText, victoryScoreText;

    /// Goal slot one filled; goal slot two filled.
    bool isDoneFirstAchivement = false, isDoneSetAchivement = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateScoreBoard();
    void UpdateEnergyBar();
    void UpdateTextEnergyCountTime();
    /// Opens or closes the pause panel; only with one finger on the screen and no
    /// effect running.
    void PauseButton();
    /// The pause panel's restart: a fresh board (and in level mode the level's targets).
    void ReplayButton();
    void MusicButton();
    void SFSXButton();
    bool IsPausePanelOpen() const;

    // Level goals and their pop-ups.
    void UpdateAchivement();
    /// As UpdateAchivement, except that a heart or bell goal keeps its number until the
    /// flying item arrives.
    void UpdateAchivementNormal(Achivement achivementOne, Achivement achivementTwo);
    /// A flying heart or bell reached goal `indexAchivement` (0 or 1).
    void UpdateAchivementBellHeart(int indexAchivement);
    void InitAchivementText(int amount, BlockColorID colorId);
    void InitPopUpOpenLevelTarget(int amount, BlockColorID colorId, int index);
    void SetIsDoneAchivementToFalse();
    void OpenPopUpTarget();
    void ClosePopUpTarget();
    /// Open exactly while its background image is enabled.
    bool IsPopUpTargetOpen() const;
    void OpenPopUpVictory();
    bool IsVictoryShowing() const;
    /// The victory pop-up's button: on to the next level without waiting.
    void NextLevelButton();
    void ReturnToMenu();
    /// The skill slots' locks and the level title (the slots come with the skills).
    void LoadSkillsUI();

    // Time mode's clock display (filled in with the clock).
    void StartBarTimeCour();
    void StopCountTime();
    void UpdateCurrentTimeText();

private:
    void NameFieldTexts();
    engine::UIImage* PauseBackground() const;
    void ShowSwitchImages();
    void ShowGoalCount(engine::UIText* text, int amount);
    void LayoutPopUpTargets();
    void WritePopUpTitle();
    /// Hides the victory pop-up, moves on to the next level and shows its goals.
    void NextLevelStep();
    engine::Task OpenPopUpTargetLater();
    engine::Task HideLevelTargetAfterClose();
    engine::Task VictoryCouroutine();

    engine::SequenceHandle openTargetHandle_, closeTargetHandle_, victoryHandle_;
};

}  // namespace Puzzle::Block::GameUIManager
