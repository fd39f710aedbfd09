// Line preview, clearing and score.
#include <algorithm>

#include "board/GameManager.h"
#include "board/Tiles.h"
#include "gameplay_ui/GameplayUI.h"
#include "gameplay_ui/PopUpScore.h"
#include "gameplay_ui/popUpCheer.h"
#include "platform/Animation.h"
#include "platform/ObjectPool.h"
#include "platform/World.h"
#include "shell/MusicManager.h"

using Puzzle::Block::GameUIManager::GameplayUI;
using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::Annoucement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::SoundEffect;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Tiles::Tiles;

namespace Puzzle::Block::GameManager {

namespace {
// Sets the scale back as well as stopping the animation, so a block caught mid-pulse does not stay
// at an odd size.
void StopPulse(Tiles* t) {
    if (engine::Animation* a = t->BlockAnimation()) a->stop();
    if (engine::GameObject* b = t->BlockChild()) b->transform().localScale = {1, 1};
}
}  // namespace

// Works out which lines the dragged piece would fill and gives their tiles the break look. The
// result stays in tilesToDestroy, totalLineDestroy and the effect batches, which DestroyLine uses
// on release. The same anchor twice in a row returns at once, so a caller that needs a new result
// must call ResetPreviousObject first. Values in columns index the first dimension of boardMatrix,
// values in rows the second.
void GameManager::CheckBlockMatchesEffect(const std::vector<int>& columns, const std::vector<int>& rows,
                                          BlockColorID colorId, Tiles* anchor) {
    if (anchor == previousObject) return;
    previousObject = anchor;
    // Cleared before any line is tested, so an anchor that fills nothing leaves no lines from the
    // last anchor for DestroyLine.
    tilesToDestroy.clear();
    ClearMultiParticleList();
    ClearMultiParticleListRocket();
    totalLineDestroy = 0;
    ResetBreakEffect();

    const int w = LEVEL_MODE_BOARD_WIDTH, h = LEVEL_MODE_BOARD_HEIGHT;
    // Adds one full line to the preview as its own effect batch.
    auto addLine = [&](const std::vector<Tiles*>& line) {
        // Must come before the back() calls below, which append to the newest batch. Each tile
        // adds one entry to three parallel lists, so the same position in them describes the same
        // tile.
        AddNewListEffect();
        for (Tiles* t : line) {
            tilesToDestroy.push_back(t);
            indexParticleMultiPlay.back().push_back(t->currentIndexTile);
            BlockColorID c = colorId;
            if (t->tilesID == TilesID::LAVA_STONE)
                c = t->lavaStoneHp == 2 ? BlockColorID::LAVA_STONE : BlockColorID::LAVA_STONE_FIRST_CRACK;
            colorToDestroy.back().push_back(c);
            TilesID kind = t->tilesID;
            // Cells under the dragged piece still have an EMPTY tilesID, which OnPointerUp changes
            // on release. Until then currentColor is what tells a heart or bell.
            if (t->currentColor == BlockColorID::HEART) kind = TilesID::HEART;
            else if (t->currentColor == BlockColorID::BELL) kind = TilesID::BELL;
            statusSprite.back().push_back(kind);
        }
        ++totalLineDestroy;
    };

    for (int x : columns) {
        if (x < 0 || x >= w) continue;
        tilesColumnToDestroy.clear();
        isColumnMatch = true;
        // One hidden block ends the scan. Cells under the piece count as filled, because
        // CheckPlaceTetris shows their blocks before it calls this method.
        for (int y = 0; y < h; ++y) {
            Tiles* t = boardMatrix[size_t(x)][size_t(y)];
            if (!t->IsBlockShown()) {
                isColumnMatch = false;
                break;
            }
            tilesColumnToDestroy.push_back(t);
        }
        if (isColumnMatch) addLine(tilesColumnToDestroy);
    }
    for (int y : rows) {
        if (y < 0 || y >= h) continue;
        tilesRowToDestroy.clear();
        isRowMatch = true;
        for (int x = 0; x < w; ++x) {
            Tiles* t = boardMatrix[size_t(x)][size_t(y)];
            if (!t->IsBlockShown()) {
                isRowMatch = false;
                break;
            }
            tilesRowToDestroy.push_back(t);
        }
        if (isRowMatch) addLine(tilesRowToDestroy);
    }
    if (tilesToDestroy.empty()) return;

    // A separate copy, so the tiles given the break look stay listed here when DestroyLine empties
    // tilesToDestroy.
    previousTilesToDestroy = tilesToDestroy;
    const size_t breakIndex = size_t(colorId);
    for (Tiles* t : previousTilesToDestroy) {
        if (t->tilesID != TilesID::BELL && t->tilesID != TilesID::HEART && breakIndex < listBlockColorBreak.size())
            t->SetBlockSprite(listBlockColorBreak[breakIndex]);
        // Comes after the general break sprite so that the stone's own picture replaces it:
        // lavaStoneHp 2 shows the first crack, any other value the second.
        if (t->tilesID == TilesID::LAVA_STONE) {
            // Show what the stone would become.
            BlockColorID next =
                t->lavaStoneHp == 2 ? BlockColorID::LAVA_STONE_FIRST_CRACK : BlockColorID::LAVA_STONE_SECOND_CRACK;
            if (size_t(next) < listBlockColor.size()) t->SetBlockSprite(listBlockColor[size_t(next)]);
        }
        if (engine::Animation* a = t->BlockAnimation()) a->play("Break");
    }
}

// Returns null when the template, the pooled object or the PopUpScore component is absent. Both
// ShowScorePopUp overloads then show nothing, and scoring goes on without them.
ScorePopUp::PopUpScore* GameManager::TakeScorePopUp(engine::Vec2 worldPos) {
    engine::World& w = engine::world();
    if (!w.hasTemplate(scorePopUp)) return nullptr;
    engine::Transform* parent = gamePlayUIPanel ? &gamePlayUIPanel->transform() : nullptr;
    engine::GameObject* obj = w.pool().take(scorePopUp, worldPos, parent);
    if (!obj) return nullptr;
    // First child: it draws behind the rest of the interface.
    obj->transform().setSiblingIndex(0);
    auto* pop = obj->getComponentInChildren<ScorePopUp::PopUpScore>(true);
    if (pop) pop->PlaceAtWorld(worldPos);
    return pop;
}

void GameManager::ShowScorePopUp(engine::Vec2 worldPos, int score) {
    if (ScorePopUp::PopUpScore* pop = TakeScorePopUp(worldPos)) pop->SetScore(score);
}

void GameManager::ShowScorePopUp(engine::Vec2 worldPos, const std::string& text) {
    if (ScorePopUp::PopUpScore* pop = TakeScorePopUp(worldPos)) pop->SetScoreText(text);
}

void GameManager::ShowCheer(Annoucement annoucement) {
    engine::World& w = engine::world();
    if (!w.hasTemplate(popUpCheerPrefab)) return;
    engine::GameObject* obj = w.instantiate(popUpCheerPrefab, gamePlayUIPanel ? &gamePlayUIPanel->transform() : nullptr);
    if (!obj) return;
    if (auto* cheer = obj->getComponentInChildren<popUpCheer>(true)) cheer->SetImageCheer(annoucement);
}

// Scores a piece just placed and clears the lines found by the last CheckBlockMatchesEffect.
// OnPointerUp must have set the tilesID of the placed cells by then, because the switch below goes
// by it. With no full line each cell is worth one point, so a piece of four adds 4.
void GameManager::DestroyLine(int blockCount, engine::Vec2 blockPos, BlockColorID /*colorID*/) {
    if (tilesToDestroy.empty()) {
        scoreCount += blockCount;
        ShowScorePopUp(blockPos, blockCount);
        CheckVictoryWinLevelMode();
    } else {
        rocketDestroyList.clear();
        int hearts = 0, bells = 0;
        // A cell at the crossing of two full lines is listed, and handled, twice.
        for (size_t i = 0; i < tilesToDestroy.size(); ++i) {
            Tiles* t = tilesToDestroy[i];
            StopPulse(t);
            switch (t->tilesID) {
                case TilesID::ROCKET_ONE:
                case TilesID::ROCKET_TWO:
                case TilesID::ROCKET_THREE:
                    UpdateTargetAmountWhenDestroy(Achivement::BLOCK, t->currentColor);
                    // The rocket kind is passed on before the next line overwrites it with EMPTY.
                    RocketItemExplode(t->tilesID, t);
                    t->tilesID = TilesID::EMPTY;
                    t->ShowBlock(false);
                    break;
                case TilesID::LAVA_STONE:
                    t->DecreaseLavaStoneLife();
                    // Points and target count come only when the hit has used the stone up. Until
                    // then it stays on the board although its line was full.
                    if (t->tilesID == TilesID::EMPTY) {
                        scoreCount += 10;
                        ShowScorePopUp(t->transform().position(), 10);
                        UpdateTargetAmountWhenDestroy(Achivement::LAVA, BlockColorID::NO_COLOR);
                    }
                    break;
                case TilesID::TIME:
                    ShowScorePopUp(t->transform().position(), "+" + std::to_string(t->timeCountDown) + "s");
                    // The sum is capped at TOTAL_TIME_PLAY. timeCountDown is read here and for the
                    // pop-up before the countdown is stopped.
                    currentTimePlay = std::min(TOTAL_TIME_PLAY, currentTimePlay + t->timeCountDown);
                    t->StopCountDownTime();
                    t->DestroyItemChild();
                    t->tilesID = TilesID::EMPTY;
                    t->ShowBlock(false);
                    break;
                case TilesID::BOMB_MINE:
                    t->DestroyItemChild();
                    t->tilesID = TilesID::EMPTY;
                    t->ShowBlock(false);
                    UpdateTargetAmountWhenDestroy(Achivement::BLOCK, t->currentColor);
                    RemoveBombAfterDestroy(t->bombIndex);
                    break;
                case TilesID::BELL:
                    RemoveBellAfterDestroy(t->bellIndex);
                    t->tilesID = TilesID::EMPTY;
                    // The color has to leave BELL along with the kind: the preview and OnPointerUp
                    // derive the kind from currentColor, and SetColor leaves it unchanged for a
                    // sprite name it does not know.
                    t->currentColor = BlockColorID::BLUE;
                    ++bells;
                    t->ShowBlock(false);
                    UpdateTargetAmountWhenDestroy(Achivement::BELL, BlockColorID::NO_COLOR);
                    break;
                case TilesID::HEART:
                    t->tilesID = TilesID::EMPTY;
                    t->currentColor = BlockColorID::BLUE;
                    ++hearts;
                    t->ShowBlock(false);
                    UpdateTargetAmountWhenDestroy(Achivement::HEART, BlockColorID::NO_COLOR);
                    break;
                // Also reached on the second visit to a crossing tile that the first visit set to
                // EMPTY, which is why a heart or bell there adds its points once.
                default:
                    UpdateTargetAmountWhenDestroy(Achivement::BLOCK, t->currentColor);
                    t->tilesID = TilesID::EMPTY;
                    t->ShowBlock(false);
                    break;
            }
        }
        MusicManager::Play(totalLineDestroy <= 1 ? SoundEffect::DESTROY_LINE_BLOCK : SoundEffect::FANTASTIC_SOUND);
        DestroyRocketListBlock();
        // Has to run while totalLineDestroy still holds the count, and before the pop-up below,
        // which reads the scoreToPlus set here.
        IncreaseScoreByLine(totalLineDestroy, blockPos);
        if (GameplayUI* ui = GameplayUI::Instance) ui->UpdateScoreBoard();
        tilesToDestroy.clear();
        totalLineDestroy = 0;

        const int itemPoints = 5 * hearts + 5 * bells;
        // Four cells, two lines and one heart show 4 + 5 + 25 = 34. The 25 is already in
        // scoreCount through IncreaseScoreByLine, so the next line adds just the other 9.
        ShowScorePopUp(blockPos, blockCount + itemPoints + scoreToPlus);
        scoreCount += blockCount + itemPoints;
        scoreToPlus = 0;

        ShattertedParticleEffectMultiColorMultiLineSpriteRocket(indexParticleMultiPlayRocket, colorToDestroyRocket,
                                                                statusSpriteRocket);
        ShattertedParticleEffectMultiColorMultiLineSprite(indexParticleMultiPlay, colorToDestroy, statusSprite);
        isDestroyLine = true;
        if (GameplayUI* ui = GameplayUI::Instance) ui->UpdateAchivementNormal(achivementTypeOne, achivementTypeTwo);
        CheckVictoryOnly();
    }
    if (isUsedRotateSkill || isRotatingBlock)
        if (engine::GameObject* fx = tempSelectSkillFx.get()) engine::world().pool().giveBack(fx);
}

// One line gives 10 points with no energy or cheer, two give 25 points and 5 energy, and five, six
// or seven share the last entry of 70 and 15.
void GameManager::IncreaseScoreByLine(int totalLine, engine::Vec2 blockPos) {
    struct Bonus {
        int score, energy;
        Annoucement cheer;
    };
    // Outside 1 to 7 nothing is added and scoreToPlus keeps its value, which DestroyLine sets to 0
    // after each clear.
    if (totalLine <= 0 || totalLine >= 8) return;
    if (totalLine == 1) {
        scoreCount += 10;
        scoreToPlus = 10;
        return;
    }
    Bonus b = totalLine == 2   ? Bonus{25, 5, Annoucement::NICE}
              : totalLine == 3 ? Bonus{35, 7, Annoucement::WELLDONE}
              : totalLine == 4 ? Bonus{50, 10, Annoucement::AWESOME}
                               : Bonus{70, 15, Annoucement::FANTASTIC};
    scoreCount += b.score;
    IncreaseEnergy(b.energy, blockPos);
    scoreToPlus = b.score;
    ShowCheer(b.cheer);
}

}  // namespace Puzzle::Block::GameManager
