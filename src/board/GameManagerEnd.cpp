// The end of a game: fit search, revive, best score, restart and leaving.
#include <algorithm>

#include "ads/AdManager.h"
#include "board/BlockTetris.h"
#include "board/BrokenEffect.h"
#include "board/GameManager.h"
#include "board/TetrisBlock.h"
#include "board/Tiles.h"
#include "definitions/PrefsKeys.h"
#include "gameplay_ui/GameplayUI.h"
#include "leaderboard/Datas.h"
#include "leaderboard/HttpController.h"
#include "platform/Animation.h"
#include "platform/ObjectPool.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "shell/MusicManager.h"

using Puzzle::Block::GameUIManager::GameplayUI;
using Puzzle::Block::TertrisBlock::TetrisBlock;
using Puzzle::Game::Ads::AdManager;
using Puzzle::Game::Definition::Prefs;
using Puzzle::Game::Definition::SoundEffect;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Leaderboard::Datas;
using Puzzle::Game::Leaderboard::HttpController;
using Puzzle::Game::Tiles::Tiles;

namespace Puzzle::Block::GameManager {

namespace {
const engine::Color kFits{1, 1, 1, 1};
// Same white at 40 percent opacity, so the piece keeps its colours and only looks faded.
const engine::Color kFitsNowhere{1, 1, 1, 0.4f};
constexpr double kGreyInterval = 0.01;  // between two cells of the grey-out
constexpr double kGreyHold = 1.0;       // grey board on screen before the pop-up
constexpr int kMaxReviveCells = 50;
// Alpha change per frame, not per second: a full fade takes seven steps, the last one cut off at
// the limit.
constexpr float kFadeStep = 0.15f;
// Absorbs rounding in the time sums, so a cell that is due right now does not cost another wait.
constexpr double kTimeEps = 1e-9;
constexpr const char* kBestScoreLevelMode = "best_score_level_mode";

// Whether the piece, as it is turned now, fits with its anchor (child 0) on some empty
// cell. A cell over an occupied board cell does not count but does not stop the walk;
// one off the board does.
bool FitsAnywhere(const GameManager& gm, TetrisBlock& piece) {
    const int cells = piece.CellCount();
    for (int j = 0; j < int(gm.boardMatrix.size()); ++j)
        for (int k = 0; k < int(gm.boardMatrix[size_t(j)].size()); ++k) {
            Tiles* anchor = gm.boardMatrix[size_t(j)][size_t(k)];
            if (!anchor || anchor->tilesID != TilesID::EMPTY) continue;
            int count = 0;
            for (int i = 0; i < cells; ++i) {
                auto* offset = piece.Cell(i)->getComponent<BlockTetris>();
                // The offsets are relative to the anchor at column j, row k. A cell without a
                // BlockTetris component is treated like one off the board.
                Tiles* t = offset ? gm.TileAt(j + offset->positionX, k + offset->positionY) : nullptr;
                if (!t) break;
                if (t->tilesID == TilesID::EMPTY) ++count;
            }
            // Leaving the walk early or meeting an occupied cell keeps count below cells, so
            // equality means that each cell of the piece lies on an empty one.
            if (count == cells) return true;
        }
    return false;
}

// Colours each cell of the piece and switches its collider, which decides whether the piece can be
// picked up.
void SetPieceLook(TetrisBlock& piece, const engine::Color& color, bool pickable) {
    for (int i = 0; i < piece.CellCount(); ++i)
        if (auto* sr = piece.Cell(i)->getComponent<engine::SpriteRenderer>()) sr->color = color;
    if (auto* box = piece.gameObject()->getComponent<engine::Collider2D>()) box->enabled = pickable;
}

bool IsRocket(TilesID id) {
    return id == TilesID::ROCKET_ONE || id == TilesID::ROCKET_TWO || id == TilesID::ROCKET_THREE;
}

// The badges are components of the badge template; only their objects matter here.
void DestroyBadges(std::vector<engine::Ref<CountDownItem>>& list) {
    // The badge is looked up by its id as a plain component. One that is gone or already destroyed
    // is skipped, so a badge that was removed elsewhere does no harm here.
    for (auto& ref : list)
        if (auto* c = dynamic_cast<engine::Component*>(engine::findObjectById(ref.id())); c && !c->isDestroyed())
            engine::world().destroy(c->gameObject());
    list.clear();
}
}  // namespace

// ---- fit search ----

void GameManager::CheckTetrisAvailable() {
    int unplaceable = 0;
    for (auto& ref : currentBlockList) {
        TetrisBlock* piece = ref.get();
        if (!piece) continue;
        // A magic piece counts as placeable without a search.
        if (piece->GetBoolBlockMagic() || FitsAnywhere(*this, *piece)) {
            SetPieceLook(*piece, kFits, true);
        } else {
            SetPieceLook(*piece, kFitsNowhere, false);
            ++unplaceable;
        }
    }
    // Empty slots are not counted, so this takes three pieces that fit nowhere. The flag is only
    // raised here; CheckIfLose acts on it, and the revives and restarts lower it.
    if (unplaceable == 3 && !isVictory) isGameOver = true;
}

void GameManager::CheckTetrisAvailableRotate() {
    // Every piece stays tappable so it can be turned into a position that fits.
    disableBlockRotating = 0;
    for (auto& ref : currentBlockList) {
        TetrisBlock* piece = ref.get();
        if (!piece) continue;
        const bool fits = piece->GetBoolBlockMagic() || FitsAnywhere(*this, *piece);
        SetPieceLook(*piece, fits ? kFits : kFitsNowhere, true);
        // Only the present rotation was tried, so this is a count of pieces that need turning and
        // does not raise isGameOver.
        if (!fits) ++disableBlockRotating;
    }
}

// ---- the end-of-game decision and the best score ----

void GameManager::CheckIfLose() {
    // Victory is tested first, so a move that meets the goals and also blocks the board counts as
    // a win.
    CheckVictoryOnly();
    if (isVictory) return;
    if (isBombDestroy) {
        // The bomb has already decided this turn.
        isBombDestroy = false;
        return;
    }
    if (!isGameOver) return;
    // No revive is left, so the game ends for good: the score is stored and the grey-out starts.
    if (totalReplay <= 0) {
        SaveBestScore();
        return;
    }
    // The piece is chosen while the full set is still there; WatchAdsNoMove turns it magic if the
    // player accepts the revive.
    if (!isTimeMode) CalculateMagicBlock();
    engine::world().instantiate(popUpReviveNoMove, EndOfGamePopUpParent());
    // Game time stands still behind the pop-up. Whatever follows must set the scale back to 1, as
    // WatchAdsNoMove, threadGameOver and ResetGame do.
    engine::world().time().timeScale = 0;
}

// Picks the piece with the most cells. The comparison is strict, so the first of equals wins:
// sizes 3, 5, 5 give index 1. Without any piece the index is 0.
void GameManager::CalculateMagicBlock() {
    int most = -1;
    indexToSetBlockMagic = 0;
    for (size_t i = 0; i < currentBlockList.size(); ++i)
        if (TetrisBlock* piece = currentBlockList[i].get(); piece && piece->CellCount() > most) {
            most = piece->CellCount();
            indexToSetBlockMagic = int(i);
        }
}

void GameManager::SaveBestScore() {
    // A second ending while the first one greys the board out changes nothing.
    if (IsEndSequenceRunning()) return;
    if (isTimeMode) {
        if (GameplayUI* ui = GameplayUI::Instance) {
            ui->StopCountTime();
            ui->UpdateCurrentTimeText();
        }
        // Equalling the old best is not a record and falls through to the plain game-over pop-up.
        if (bestScoreTimeMode < scoreCount) {
            bestScoreTimeMode = scoreCount;
            // The record starts as a copy of the current data, so only the survival score differs
            // in what is posted.
            Datas record = Datas::Clone();
            record.best_score_survival = bestScoreTimeMode;
            HttpController::postRequest(this, record, nullptr);
            PlayerPrefs::SetInt(Prefs::BEST_SCORE_SURVIVAL, bestScoreTimeMode);
            PopUpNewRecord();
            return;
        }
    } else if (bestScoreLevelMode < scoreCount) {
        // Level results reach the leaderboard when a level is won.
        bestScoreLevelMode = scoreCount;
        PlayerPrefs::SetInt(kBestScoreLevelMode, bestScoreLevelMode);
        PopUpNewRecord();
        return;
    }
    PopUpGameOver();
}

// ---- the end sequence and the end pop-ups ----

bool GameManager::IsEndSequenceRunning() const { return engine::world().isSequenceRunning(threadGameOverHandle); }

// Shares its handle with PopUpGameOver, so only one end sequence can run at a time, and a restart
// can stop it whichever of the two began it.
void GameManager::PopUpNewRecord() {
    if (IsEndSequenceRunning()) return;
    threadGameOverHandle = startCoroutine(threadGameOver(true), "threadGameOver");
}

void GameManager::PopUpGameOver() {
    if (IsEndSequenceRunning()) return;
    threadGameOverHandle = startCoroutine(threadGameOver(false), "threadGameOver");
}

engine::Task GameManager::threadGameOver(bool newRecord) {
    engine::World& w = engine::world();
    // The clock must not go on counting while the board turns grey.
    if (isTimeMode) stopCoroutine(timeModeCouroutine);
    // The waits below run on game time. At the scale of 0 left by the revive pop-up they would
    // never finish.
    w.time().timeScale = 1;
    // Buttons stay off for the whole sequence and come back just before the pop-up is created.
    DisableOrEnableAllButtonInGame(false);

    // The occupied cells are collected before the first wait, which fixes the order, column by
    // column, and the length of the grey-out.
    std::vector<Tiles*> filled;
    for (auto& column : boardMatrix)
        for (Tiles* t : column)
            if (t && t->tilesID != TilesID::EMPTY) filled.push_back(t);

    // One cell every 0.01 s of game time; a frame longer than that greys several, so the
    // whole board takes 0.01 s per cell whatever the frame rate.
    const double start = w.time().time;
    for (size_t i = 0; i < filled.size(); ++i) {
        const double due = start + kGreyInterval * double(i);
        // Each cell has its own due time counted from the start, so late frames do not add up. At
        // 60 frames a second cell 1 turns at about 0.017 s, and cells 2 and 3 together at about
        // 0.033 s.
        if (w.time().time + kTimeEps < due) co_await engine::waitForSeconds(due - w.time().time);
        Tiles* t = filled[i];
        if (auto* r = t->BlockRenderer()) r->material = spriteGrayScale;
        if (auto* a = t->BlockAnimation()) a->play("NoMove");
    }
    // Lets the last cell have its interval before the hold: 64 filled cells end at 0.64 s and the
    // pop-up comes at about 1.64 s. An empty board goes straight to the hold.
    const double greyEnd = start + kGreyInterval * double(filled.size());
    if (w.time().time + kTimeEps < greyEnd) co_await engine::waitForSeconds(greyEnd - w.time().time);
    co_await engine::waitForSeconds(kGreyHold);

    DisableOrEnableAllButtonInGame(true);
    // Level numbers are stored from 0, so this holds for 0, 3, 6 and so on, and never in time
    // mode.
    if (!isTimeMode && currentLevel % 3 == 0)
        if (AdManager* ads = AdManager::Instance.get()) ads->ReloadBottomAd();
    if (newRecord) w.instantiate(popUpNewRecord, EndOfGamePopUpParent());
    else ShowPopUpGameOver();
}

void GameManager::ShowPopUpGameOver() {
    engine::World& w = engine::world();
    w.time().timeScale = 0;
    w.instantiate(popUpGameOver, EndOfGamePopUpParent());
    // Shattering effects that are still on screen are stopped, so none stays frozen behind the
    // pop-up.
    for (BrokenEffect* effect : particleObjectList)
        if (effect) effect->OnStopEffect();
    // Levels 0 to 3 end without an interstitial; time mode shows one at any level.
    if (isTimeMode || currentLevel > 3)
        if (AdManager* ads = AdManager::Instance.get()) ads->ShowInterstitial();
}

// The canvas is created on first use and then reused. If its template is missing, pop-ups go under
// the gameplay panel, and without that panel the result is null.
engine::Transform* GameManager::EndOfGamePopUpParent() {
    engine::World& w = engine::world();
    if (engine::GameObject* canvas = popUpCanvas.get()) return &canvas->transform();
    if (w.hasTemplate(popUpCanvasPrefab))
        if (engine::GameObject* canvas = w.instantiate(popUpCanvasPrefab, nullptr)) {
            popUpCanvas = canvas;
            return &canvas->transform();
        }
    return gamePlayUIPanel ? &gamePlayUIPanel->transform() : nullptr;
}

// Creates the fade image once and keeps it inactive until ResetGame needs it. The result is null
// when the template is missing, and ResetGame then deals without a fade.
engine::GameObject* GameManager::BlackImage() {
    if (engine::GameObject* black = blackImage.get()) return black;
    engine::World& w = engine::world();
    if (!w.hasTemplate(blackImagePrefab)) return nullptr;
    engine::GameObject* black = w.instantiate(blackImagePrefab, EndOfGamePopUpParent());
    if (black) black->setActive(false);
    blackImage = black;
    return black;
}

// ---- revives ----

void GameManager::WatchAdsNoMove() {
    engine::world().time().timeScale = 1;
    isGameOver = false;
    --totalReplay;
    // Only the cells this revive empties play.
    ClearMultiParticleList();
    // The list was just cleared, so this gives the playback a batch even if no cell is drawn.
    AddNewListEffect();

    int emptied = 0;
    for (auto& column : boardMatrix) {
        for (Tiles* t : column) {
            if (!t || t->tilesID != TilesID::NORMAL_BLOCK) continue;
            // Draws from 0 to 30 spare the cell, so roughly seven in ten normal blocks go.
            if (Random::Range(0, 100) <= 30) continue;
            // Colour and status are recorded before the cell becomes EMPTY, because the effect
            // takes its sprite from them.
            AddInformationToShowEffect(t->currentIndexTile, t->currentColor, t->tilesID);
            t->tilesID = TilesID::EMPTY;
            t->ShowBlock(false);
            // This leaves only the current column; the same test after the inner loop ends the
            // walk. Columns are visited in order, so the limit spares the later ones.
            if (++emptied >= kMaxReviveCells) break;
        }
        if (emptied >= kMaxReviveCells) break;
    }
    ShattertedParticleEffectMultiColorMultiLineSprite(indexParticleMultiPlay, colorToDestroy, statusSprite);
    MusicManager::Play(SoundEffect::DESTROY_LINE_BLOCK);

    if (indexToSetBlockMagic >= 0 && indexToSetBlockMagic < int(currentBlockList.size()))
        if (TetrisBlock* piece = currentBlockList[size_t(indexToSetBlockMagic)].get()) piece->SetThisBlockMagic();
    ++totalMagicBlock;
    // Comes last so that the pieces are judged against the thinned board and with the magic piece
    // already set.
    CheckTetrisAvailable();
}

void GameManager::WatchAdsNoTime() {
    engine::World& w = engine::world();
    GameplayUI* ui = GameplayUI::Instance;
    if (ui) ui->UpdateScoreBoard();
    // The marker of a skill that was waiting for its target goes back to the pool before the skill
    // flags are dropped.
    if (engine::GameObject* marker = tempSelectSkillFx.get()) w.pool().giveBack(marker);
    isGameOver = false;
    isUsingWoodenSkill = false;
    isUsingSameColor = false;
    isReplaceBlockSkill = false;
    isRotatingBlock = false;
    w.time().timeScale = 1;

    if (isTimeMode) {
        // The old value is read before the refill, since it tells whether the time had run out.
        // Only then are the clock and its bar started again; otherwise just the counter is topped
        // up.
        const int before = currentTimePlay;
        currentTimePlay = TOTAL_TIME_PLAY;
        if (before <= 0) {
            RestartTimeModeClock();
            if (ui) ui->StartBarTimeCour();
        }
    }

    // Everything goes, lava stones too; no new lava is laid.
    for (auto& column : boardMatrix)
        for (Tiles* t : column) {
            if (!t) continue;
            if (IsRocket(t->tilesID) || t->tilesID == TilesID::TIME) {
                // The countdown is stopped while its item child still exists.
                if (t->tilesID == TilesID::TIME) t->StopCountDownTime();
                t->DestroyItemChild();
            }
            t->ShowBlock(false);
            t->tilesID = TilesID::EMPTY;
        }

    // The objects are destroyed before the list is cleared, as the list is what leads to them.
    for (auto& ref : currentBlockList)
        if (TetrisBlock* piece = ref.get()) w.destroy(piece->gameObject());
    currentBlockList.clear();
    totalTetrisSpawn = 0;
    SpawnNewRandomBlock(5);
    --totalReplay;
}

// ---- restarts ----

void GameManager::RestartTimeModeClock() {
    // The old clock is stopped first, so that two never run side by side.
    stopCoroutine(timeModeCouroutine);
    timeModeCouroutine = startCoroutine(TimeModeCouroutine(), "TimeModeCouroutine");
}

void GameManager::ReplayResetGame() { ResetBoardForNewGame(false); }

void GameManager::ReplayResetGameVictory() { ResetBoardForNewGame(true); }

// Shared by both restarts. The board is emptied at once, while the pieces are replaced later by
// ResetGame under the black image. Moving on to the next level keeps the energy collected so far;
// a replay sets it to zero.
void GameManager::ResetBoardForNewGame(bool nextLevel) {
    engine::World& w = engine::world();
    GameplayUI* ui = GameplayUI::Instance;
    // A restart ends a grey-out that is still running (its pop-up would land on the new game).
    stopCoroutine(threadGameOverHandle);

    if (!nextLevel) {
        isVictory = false;
        indexToSetBlockMagic = 0;
        std::fill(energyCount.begin(), energyCount.end(), 0);
    }
    scoreCount = 0;
    totalMagicBlock = 0;
    // The goals count down again from the amounts UpdateTargetTypeAmount stored.
    firstTargetCurrentAmount = firstTargetAmount;
    secondTargetCurrentAmount = secondTargetAmount;
    totalReplay = 1;
    if (ui) ui->UpdateScoreBoard();

    // A skill that was waiting for its target gives its highlighted cells back.
    if (isUsingWoodenSkill || isUsingSameColor) UndoSkillHighlight(isUsingWoodenSkill);

    // This clears the skill flags and tilesToDestroy, so the test and the undo above have to come
    // before it.
    TurnOffAllSkill();
    isGameOver = false;
    isEffectRunning = false;
    isReplaceBlockSkill = false;
    isRotatingBlock = false;
    // The effect flags are lowered directly, because SetEffectRunningFalse would also run the win
    // check.
    isNormalEffectRunning = false;
    isRocketEffectRunning = false;
    ClearMultiParticleList();
    ClearMultiParticleListRocket();

    if (isTimeMode) {
        const int before = currentTimePlay;
        currentTimePlay = TOTAL_TIME_PLAY;
        // A replay always gets a fresh clock; a next-level start gets one only if the time had run
        // out.
        if (!nextLevel || before <= 0) {
            RestartTimeModeClock();
            if (ui) ui->StartBarTimeCour();
        }
    }

    int lavaLeft = nextLevel ? 0 : m_random.Next(3, 6);
    for (auto& column : boardMatrix)
        for (Tiles* t : column) {
            if (!t) continue;
            // The kind is read before the cell is emptied, since it decides which item parts must
            // be removed.
            const TilesID id = t->tilesID;
            if (IsRocket(id) || id == TilesID::BOMB_MINE || id == TilesID::TIME) {
                if (id == TilesID::TIME) t->StopCountDownTime();
                t->DestroyItemChild();
            }
            if (engine::GameObject* badge = t->countDownPopUpText.get()) w.destroy(badge);
            t->countDownPopUpText.reset();
            t->ShowBlock(false);
            t->tilesID = TilesID::EMPTY;
            if (nextLevel) continue;
            // Undoes what threadGameOver did to the cell, its NoMove animation and grey material.
            // A next-level start skips this and the random fill.
            if (auto* a = t->BlockAnimation()) a->stop();
            if (auto* r = t->BlockRenderer()) r->material = spriteDefault;
            // The cell must already be empty and back to its default material when the new map is
            // laid on it.
            if (isTimeMode) onRandomNewMap(t, lavaLeft);
        }

    tilesToDestroy.clear();
    for (BrokenEffect* effect : particleObjectList)
        if (effect) effect->OnStopEffect();
    // The cell loop may have destroyed some of these badges already; DestroyBadges passes over
    // them.
    DestroyBadges(bellList);
    DestroyBadges(bombList);

    // A second restart during a fade replaces the first, so only one fade touches the image and
    // deals a set.
    stopCoroutine(resetGameHandle);
    resetGameHandle = startCoroutine(ResetGame(), "ResetGame");
    if (ui) ui->UpdateAchivement();
}

engine::Task GameManager::ResetGame() {
    engine::World& w = engine::world();
    w.time().timeScale = 1;
    engine::Ref<engine::GameObject> black = BlackImage();
    // The image is fetched anew for each step, because its object may be destroyed while the
    // coroutine waits for a frame.
    auto image = [&black]() -> engine::UIImage* {
        engine::GameObject* g = black.get();
        return g ? g->getComponent<engine::UIImage>() : nullptr;
    };
    if (engine::GameObject* g = black.get()) {
        g->setActive(true);
        g->transform().setAsLastSibling();  // over any pop-up still fading out
    }

    // Starts from the alpha the image has now, so a fade that was interrupted goes on from there.
    // From 0 it climbs 0.15, 0.3 and so on to 0.9 and then 1. Without an image the loop ends at
    // once.
    while (engine::UIImage* img = image()) {
        if (img->color.a >= 1) break;
        img->color = {0, 0, 0, std::min(1.f, img->color.a + kFadeStep)};
        co_await engine::nextFrame();
    }

    // Black: the new set is dealt out of sight.
    for (auto& ref : currentBlockList)
        if (TetrisBlock* piece = ref.get()) w.destroy(piece->gameObject());
    currentBlockList.clear();
    totalTetrisSpawn = 0;
    SpawnNewRandomBlock(5);

    // The way back takes seven steps from 1: the sixth leaves about 0.1, and the seventh falls
    // below zero, is set to 0 and hides the image. That also leaves it ready for the next restart.
    while (engine::UIImage* img = image()) {
        img->color = {0, 0, 0, img->color.a - kFadeStep};
        if (img->color.a <= 0) {
            img->color.a = 0;
            if (engine::GameObject* g = black.get()) g->setActive(false);
            break;
        }
        co_await engine::nextFrame();
    }
}

// ---- leaving ----

void GameManager::ReturnMainMenu() {
    ClearAllMemory();
    // A pop-up may have left game time at 0, and the scale is put back before the menu loads.
    engine::world().time().timeScale = 1;
    engine::world().loadSceneAsync("MainMenu");
}

// Only forgets the lists and does not destroy the pieces or badges they refer to. With
// particleObjectList empty, EffectAt answers null for each index.
void GameManager::ClearAllMemory() {
    tilesColumnToDestroy.clear();
    tilesRowToDestroy.clear();
    tilesToDestroy.clear();
    previousTilesToDestroy.clear();
    rocketDestroyList.clear();
    currentBlockList.clear();
    bellList.clear();
    bombList.clear();
    particleObjectList.clear();
    animationTilesArray.clear();
    ClearMultiParticleList();
    ClearMultiParticleListRocket();
    // The pool is released after the lists are emptied, so none of them still points at a pooled
    // object.
    engine::world().pool().releaseAll();
}

}  // namespace Puzzle::Block::GameManager
