#include "gameplay_ui/PopUpGameOver.h"

#include <string>

#include "board/GameManager.h"
#include "gameplay_ui/GameplayUI.h"
#include "platform/World.h"
#include "shell/MusicManager.h"

using Board = Puzzle::Block::GameManager::GameManager;
using Puzzle::Block::GameUIManager::GameplayUI;
using Puzzle::Game::Definition::SoundEffect;

void PopUpGameOver::Start() {
    if (Board* gm = Board::Instance) {
        if (auto* t = scoreText.get()) t->text = std::to_string(gm->GetScore());
        if (auto* t = bestScoreText.get())
            t->text = std::to_string(gm->GetTimeModeBool() ? gm->bestScoreTimeMode : gm->bestScoreLevelMode);
    } else {
        // Hive board: its controller's score and best score, once the hive scene exists.
    }
    if (MusicManager::Instance) MusicManager::Instance->PlayNewSoundEffect(SoundEffect::GAME_OVER);
    OpenPanel();
}

void PopUpGameOver::ClosePopUpButton() {
    if (IsClosing()) return;
    if (GameplayUI* hud = GameplayUI::Instance) {
        hud->ReturnToMenu();
    } else {
        // Hive board: the hive HUD's ReturnToMenu, once the hive scene exists.
    }
}

void PopUpGameOver::TryAgainButton() {
    if (IsClosing()) return;
    if (Board* gm = Board::Instance) {
        gm->ReplayResetGame();
        gm->SetUpLavaOrBlockOnMap();
    } else {
        // Hive board: the hive controller's ReplayResetGame, once the hive scene exists.
    }
    engine::world().time().timeScale = 1;
    // A level starts over with its goals on show.
    if (Board* gm = Board::Instance; gm && !gm->GetTimeModeBool())
        if (GameplayUI* hud = GameplayUI::Instance) hud->OpenPopUpTarget();
    ClosePanel();
}
