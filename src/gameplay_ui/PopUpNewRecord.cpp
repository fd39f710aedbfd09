#include "gameplay_ui/PopUpNewRecord.h"

#include <string>

#include "board/GameManager.h"
#include "shell/CommonUtils.h"
#include "shell/MusicManager.h"

using Board = Puzzle::Block::GameManager::GameManager;
using Puzzle::Game::Common::CommonUtils;
using Puzzle::Game::Definition::GameMode;
using Puzzle::Game::Definition::SoundEffect;

void PopUpNewRecord::Start() {
    if (Board* gm = Board::Instance) {
        if (auto* t = bestScore.get())
            t->text = std::to_string(gm->GetTimeModeBool() ? gm->bestScoreTimeMode : gm->bestScoreLevelMode);
    } else {
        // Hive board: its controller's best score, once the hive scene exists.
    }
    if (MusicManager::Instance) MusicManager::Instance->PlayNewSoundEffect(SoundEffect::NEW_RECORD);
    OpenPanel();
}

void PopUpNewRecord::ShareButton() {
    if (IsClosing()) return;
    if (Board* gm = Board::Instance) {
        CommonUtils::ShareHighScore(gm->GetScore(), gm->GetTimeModeBool() ? GameMode::TIME_MODE : GameMode::LEVEL_MODE);
    } else {
        // Hive board: the hive controller's score with HIVE_MODE, once the hive scene exists.
    }
}

void PopUpNewRecord::CloseNewRecordButton() {
    if (IsClosing()) return;
    if (Board* gm = Board::Instance) {
        gm->ShowPopUpGameOver();
    } else {
        // Hive board: the hive controller's ShowPopUpGameOver, once the hive scene exists.
    }
    ClosePanel();
}
