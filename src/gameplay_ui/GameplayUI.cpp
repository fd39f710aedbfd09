#include "gameplay_ui/GameplayUI.h"

#include <string>

#include "board/GameManager.h"

using Puzzle::Game::Definition::Achivement;

namespace Puzzle::Block::GameUIManager {

// The namespace of the same name would hide the class here.
using Board = Puzzle::Block::GameManager::GameManager;

GameplayUI* GameplayUI::Instance = nullptr;

void GameplayUI::Awake() {
    Instance = this;
    NameFieldTexts();
}

void GameplayUI::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Tools read the HUD's texts by field name.
void GameplayUI::NameFieldTexts() {
    auto name = [](const engine::Ref<engine::UIText>& r, const char* field) {
        if (auto* t = r.get()) t->gameObject()->name = field;
    };
    name(scoreCountText, "scoreCountText");
    name(scoreTimeMode, "scoreTimeMode");
    name(bestRecordTextTimeMode, "bestRecordTextTimeMode");
}

void GameplayUI::Start() {
    NameFieldTexts();
    Board* gm = Board::Instance;
    bool time = gm && gm->GetTimeModeBool();
    if (auto* p = levelModeUIPanel.get()) p->setActive(!time);
    if (auto* p = timeModeUIPanel.get()) p->setActive(time);
    UpdateScoreBoard();
}

void GameplayUI::UpdateScoreBoard() {
    Board* gm = Board::Instance;
    if (!gm) return;
    int score = gm->GetScore();
    if (gm->GetTimeModeBool()) {
        if (auto* t = scoreTimeMode.get()) t->text = std::to_string(score);
        if (auto* t = bestRecordTextTimeMode.get()) t->text = std::to_string(gm->GetBestScore());
        return;
    }
    auto* t = scoreCountText.get();
    if (!t) return;
    if (score < gm->scoreTargetCount)
        t->text = "<color=red>" + std::to_string(score) + "</color>/" + std::to_string(gm->scoreTargetCount);
    else
        t->text = "<color=lime>" + std::to_string(score) + "</color>";
}

// The goal slots, energy bars and pause panel come with the rest of the HUD.
void GameplayUI::UpdateAchivementNormal(Achivement, Achivement) {}
void GameplayUI::UpdateAchivementBellHeart(int) {}
void GameplayUI::UpdateEnergyBar() {}
void GameplayUI::UpdateTextEnergyCountTime() {}
void GameplayUI::PauseButton() {}
void GameplayUI::UpdateAchivement() {}
void GameplayUI::InitAchivementText(int, Puzzle::Game::Definition::BlockColorID) {}
void GameplayUI::InitPopUpOpenLevelTarget(int, Puzzle::Game::Definition::BlockColorID, int) {}
void GameplayUI::SetIsDoneAchivementToFalse() {}
void GameplayUI::OpenPopUpTarget() {}
void GameplayUI::ClosePopUpTarget() {}
void GameplayUI::OpenPopUpVictory() {}
void GameplayUI::ReturnToMenu() {}
void GameplayUI::StartBarTimeCour() {}
void GameplayUI::StopCountTime() {}
void GameplayUI::UpdateCurrentTimeText() {}

}  // namespace Puzzle::Block::GameUIManager
