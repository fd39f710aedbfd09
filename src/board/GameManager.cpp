/*
 * Builds the square board for level and time mode, deals the offered pieces, and keeps the best
 * score and skill stocks in the player preferences. Awake settles isTimeMode first, because the
 * steps run from Start size the board, pick the templates and choose the score key by it.
 * SetUpGame fills boardMatrix and, in the same column-by-column order, the effect and animation
 * lists, so a cell's currentIndexTile finds its entry in both. From then on SpawnNewRandomBlock
 * changes currentBlockList as pieces are used, with totalTetrisSpawn deciding between a full set
 * and a single refill.
 */
#include "board/GameManager.h"

#include <algorithm>

#include "board/BlockTetris.h"
#include "board/BrokenEffect.h"
#include "board/TetrisBlock.h"
#include "board/Tiles.h"
#include "definitions/PrefsKeys.h"
#include "gameplay_ui/GameplayUI.h"
#include "platform/Animation.h"
#include "platform/ObjectPool.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/World.h"
#include "shell/PassInformation.h"

using Puzzle::Block::GameUIManager::GameplayUI;
using Puzzle::Block::TertrisBlock::TetrisBlock;
using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::MobileDeviceType;
using Puzzle::Game::Definition::Prefs;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Tiles::Tiles;

namespace Puzzle::Block::GameManager {

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager() = default;

void GameManager::Awake() {
    Instance = this;
    // The menu leaves the mode behind for us; without it this is a level game.
    if (PassInformation* pass = engine::world().findObjectOfType<PassInformation>(true)) {
        // The flag is only ever raised here, so a scene that already set isTimeMode keeps it.
        // Destroying the carrier object afterwards means its choice is read once.
        if (pass->GetIsTimeMode()) isTimeMode = true;
        engine::world().destroy(pass->gameObject());
    }
    spriteDefault = engine::Material::Default;
    spriteGrayScale = engine::Material::Grayscale;
}

void GameManager::OnDestroy() {
    // Another manager may have taken over Instance in its own Awake by now; clearing it without
    // the check would drop that live one.
    if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
    // Must come before SetUpGame, which loads the skill stocks that a first run writes here.
    OnSetUpFirstTimePlay();
    SetUpGame();
    ScaleGamePlay();
    SetUpLevelTarget();
    SetUpLavaOrBlockOnMap();
    // An index above 4 means that no piece was used, so nothing is removed from the list. Outside
    // the tutorial, the counter goes from 0 to -1 and the opening set of three is dealt.
    SpawnNewRandomBlock(5);
}

Tiles* GameManager::TileAt(int column, int row) const {
    // The limits come from the vectors themselves, so this also returns null while the matrix is
    // still empty.
    if (column < 0 || row < 0 || column >= int(boardMatrix.size())) return nullptr;
    const auto& col = boardMatrix[size_t(column)];
    if (row >= int(col.size())) return nullptr;
    return col[size_t(row)];
}

engine::Vec2 GameManager::TileCenter(int column, int row) const {
    // A position off the board gives a default Vec2, which looks like any other point; use TileAt
    // where the difference matters.
    Tiles* t = TileAt(column, row);
    return t ? t->transform().position() : engine::Vec2{};
}

// ---- set-up ----

void GameManager::SetUpGame() {
    engine::World& w = engine::world();
    particleObjectList.clear();
    animationTilesArray.clear();

    const int n = isTimeMode ? 8 : 10;
    LEVEL_MODE_BOARD_WIDTH = n;
    LEVEL_MODE_BOARD_HEIGHT = n;
    boardMatrix.assign(size_t(n), std::vector<Tiles*>(size_t(n), nullptr));

    // Both boards take their spacing from the level cell, so they cover the same area.
    float a = 1.f;
    // The probe exists just to measure a level cell's drawn width, and is destroyed at once.
    // Without the template the width falls back to 1.
    if (engine::GameObject* probe = w.instantiate(tilesLevelModePrefab, nullptr)) {
        if (auto* sr = probe->getComponent<engine::SpriteRenderer>())
            a = sr->drawSize().x * probe->transform().localScale.x;
        w.destroy(probe);
    }
    // The extra 1.25 makes up for the smaller count: 8 cells at 1.25 spacing span the same as 10
    // cells at 1.
    const float s = isTimeMode ? a * 0.41666666f * 1.25f : a * 0.41666666f;

    // The upper bound is exclusive, as the index draws in this class rely on, so this gives 3 to 5
    // stones. It is a budget passed by reference through the cell loop, not a promised number.
    int lavaLeft = isTimeMode ? m_random.Next(3, 6) : 0;
    engine::Transform* panel = boardPanel ? &boardPanel->transform() : nullptr;
    engine::Transform* shatterParent = particleParent ? &particleParent->transform() : nullptr;
    const std::string& cellPrefab = isTimeMode ? tilesTimeModePrefab : tilesLevelModePrefab;

    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            engine::GameObject* cellObj = w.instantiate(cellPrefab, panel);
            if (!cellObj) continue;
            engine::Transform& ct = cellObj->transform();
            // The template's own place under the panel serves as cell (0, 0); columns step along x
            // and rows along y.
            ct.setPosition(ct.position() + engine::Vec2{s * float(i), s * float(j)});
            cellObj->name = "( " + std::to_string(i) + ", " + std::to_string(j) + " )";
            Tiles* tile = cellObj->getComponent<Tiles>();
            boardMatrix[size_t(i)][size_t(j)] = tile;
            tile->SetPosition(i, j);
            // Column-major index: column 3, row 4 is 34 on the 10-wide board and 28 on the 8-wide
            // one. Code that turns an index back into a cell has to use the same n.
            tile->currentIndexTile = i * n + j;

            engine::GameObject* block = w.instantiate(blockChildPrefab, ct.position(), &ct);
            if (block) {
                block->transform().localZ = 0;
                block->setActive(false);
            }
            if (isTimeMode) ct.localScale = {1.25f, 1.25f};

            engine::GameObject* fx = w.instantiate(particlePrefab, ct.position(), shatterParent);
            if (fx) {
                fx->transform().localZ = 0;
                // The shatter object hangs under particleParent and not under the cell, so it
                // needs the time-mode scale set on itself, while the block child gets it from the
                // cell.
                if (isTimeMode) fx->transform().localScale = {1.25f, 1.25f};
                fx->name = "Particle ( " + std::to_string(i) + ", " + std::to_string(j) + " )";
                BrokenEffect* effect = fx->getComponent<BrokenEffect>();
                particleObjectList.push_back(effect ? effect->RegisterControllerNormal(this, planeTransform.get())
                                                    : nullptr);
            } else {
                // A null placeholder keeps the later entries lined up with currentIndexTile, so
                // readers of the list must expect nulls.
                particleObjectList.push_back(nullptr);
            }
            animationTilesArray.push_back(block ? block->getComponent<engine::Animation>() : nullptr);

            if (isTimeMode) onRandomNewMap(tile, lavaLeft);
        }
    }

    tilesColumnToDestroy.clear();
    tilesRowToDestroy.clear();
    tilesToDestroy.clear();
    previousTilesToDestroy.clear();
    currentBlockList.clear();
    rocketDestroyList.clear();
    bellList.clear();
    bombList.clear();
    ClearMultiParticleList();
    ClearMultiParticleListRocket();

    scoreCount = 0;
    energyCount.assign(4, 0);
    // The time scale belongs to the world and not to this object, so a value left by an earlier
    // pause would otherwise carry over.
    w.time().timeScale = 1;

    if (isTimeMode) {
        // The replace slot becomes the time skill.
        if (engine::GameObject* button = replaceButton.get())
            if (auto* icon = button->getComponentInChildren<engine::UIImage>(true)) {
                icon->sprite = timeSkillSprite;
                // Fits the rect to the new sprite's own size; if the asset is not found, the old
                // size stays.
                if (const engine::SpriteAsset* sa = engine::Sprites::get(timeSkillSprite))
                    if (auto* rect = icon->gameObject()->getComponent<engine::UIRect>())
                        rect->size = {float(sa->width), float(sa->height)};
            }
        // Stopping the earlier run first keeps a repeated set-up from leaving two clocks counting.
        stopCoroutine(timeModeCouroutine);
        timeModeCouroutine = startCoroutine(TimeModeCouroutine(), "TimeModeCouroutine");
    }

    SetUpBestScore();
    GenerateRGBToHexaColor();
    InitTotalSkillCount();

    // Warm the pool so the first skill does not stutter.
    engine::ObjectPool& pool = w.pool();
    if (w.hasTemplate(axeEffectPrefab)) {
        // Taken and handed straight back, so the pool holds one ready instance. The template check
        // lets a scene go without these effects.
        tempAxe = pool.take(axeEffectPrefab, {0, 0});
        pool.giveBack(tempAxe.get());
    }
    if (w.hasTemplate(selectSkillFxPrefab)) {
        tempSelectSkillFx = pool.take(selectSkillFxPrefab, {0, 0});
        pool.giveBack(tempSelectSkillFx.get());
    }
}

void GameManager::onRandomNewMap(Tiles* tile, int& lavaLeft) {
    // Ten of the hundred values (0, 10, ... 90) hit, a 10% chance. Over 64 cells that averages 6.4
    // hits, so the budget is usually spent before the last columns. The draw is made even with no
    // budget left, so a cell costs one number either way.
    int r = m_random.Next(0, 100);
    if (r % 10 == 0 && lavaLeft > 0) {
        --lavaLeft;
        tile->SetUpLavaStone();
        tile->currentColor = BlockColorID::LAVA_STONE;
    }
}

void GameManager::ScaleGamePlay() {
    engine::World& w = engine::world();
    const double width = w.backend().screenWidth(), height = w.backend().screenHeight();
    // A backend without a real screen size would otherwise cause a division by zero below.
    if (width <= 0 || height <= 0) return;
    const double r = height / width;
    const double refW = r <= 1.5 ? 600 : 1080, refH = r <= 1.5 ? 800 : 1920;
    const double target = refW / refH, actual = width / height;
    // Both branches enlarge the view. A 1080x2400 screen has aspect 0.45 against 0.5625, so the
    // size grows by 1.25 and the visible width stays as designed. The factor multiplies the
    // current size, so a second call on the same camera would compound it.
    float& size = w.camera().orthographicSize;
    if (target > actual) size = float(size * (target / actual));
    else if (target < actual) size = float(size * (actual / target));
}

void GameManager::GenerateRGBToHexaColor() {
    static const char* const hexColors[8] = {"#3AFFFF", "#0D59D2", "#62D43B", "#FAA537",
                                             "#F10000", "#EF2BC6", "#FFF748", "#964B00"};
    // Emptied first so that a repeated set-up does not append a second palette; the position in
    // the list is the colour's index.
    rgbColorCode.clear();
    for (const char* h : hexColors) {
        engine::Color c;
        engine::parseHtmlColor(h, c);
        c.a = 1;
        rgbColorCode.push_back(c);
    }
}

MobileDeviceType GameManager::GetDeviceType() const {
    engine::World& w = engine::world();
    // Uses the same 1.5 limit as ScaleGamePlay: 2048x1536 gives 1.33, a tablet, and 1920x1080
    // gives 1.78, a phone. A landscape screen also counts as a tablet.
    float ratio = float(w.backend().screenHeight()) / float(std::max(1, w.backend().screenWidth()));
    return ratio <= 1.5f ? MobileDeviceType::TABLET : MobileDeviceType::PHONE;
}

void GameManager::DisableOrEnableAllButtonInGame(bool status) {
    for (auto& b : disableButtonOnTutorial)
        if (engine::UIButton* button = b.get()) button->interactable = status;
}

// ---- pieces ----

TetrisBlock* GameManager::CreateTetrisBlock(int templateIndex, int colorIndex, int slot, int fromSlot) {
    // Returns null for an index outside the catalogue, a failed instantiate or a template without
    // a TetrisBlock. The new piece is not added to currentBlockList; that is left to the caller.
    if (templateIndex < 0 || templateIndex >= int(listTetrisBlock.size())) return nullptr;
    engine::World& w = engine::world();
    engine::GameObject* obj =
        w.instantiate(listTetrisBlock[size_t(templateIndex)], blockSpawnPanel ? &blockSpawnPanel->transform() : nullptr);
    if (!obj) return nullptr;
    auto* piece = obj->getComponent<TetrisBlock>();
    if (!piece) {
        // Removes the useless instance, which would otherwise stay behind in the spawn panel.
        w.destroy(obj);
        return nullptr;
    }
    // The piece starts at the entry point, while SetUpTetrisBlock is given the slot position where
    // it belongs.
    if (fromSlot >= 0 && fromSlot < int(startSpawnPos.size())) obj->transform().setPosition(startSpawnPos[size_t(fromSlot)]);
    obj->transform().localZ = 1;
    piece->templateIndex = templateIndex;
    const std::string& sprite =
        colorIndex >= 0 && colorIndex < int(listBlockColor.size()) ? listBlockColor[size_t(colorIndex)] : std::string();
    engine::Vec2 slotPos = slot >= 0 && slot < int(blockSpawnLocation.size()) ? blockSpawnLocation[size_t(slot)]
                                                                               : engine::Vec2{};
    piece->SetUpTetrisBlock(sprite, slot, slotPos);
    piece->SetOriginColor(BlockColorID(colorIndex));
    return piece;
}

namespace {
// The sprite a goal mark puts on one cell, or "" when the draw marks nothing.
std::string GoalMarkSprite(GameManager& gm) {
    // One draw covers both goals in separate bands: 0 to 19 is a bell, 20 to 39 a heart, the rest
    // nothing. A 25 with only a bell goal therefore marks nothing, and having both goals does not
    // lower the chance of either.
    int r = gm.m_random.Next(0, 100);
    bool bellGoal = gm.achivementTypeOne == Achivement::BELL || gm.achivementTypeTwo == Achivement::BELL;
    bool heartGoal = gm.achivementTypeOne == Achivement::HEART || gm.achivementTypeTwo == Achivement::HEART;
    auto sprite = [&gm](BlockColorID id) {
        size_t i = size_t(id);
        return i < gm.listBlockColor.size() ? gm.listBlockColor[i] : std::string();
    };
    if (r < 20 && bellGoal) return sprite(BlockColorID::BELL);
    if (r >= 20 && r < 40 && heartGoal) return sprite(BlockColorID::HEART);
    return {};
}

void SetCellSprite(TetrisBlock* piece, int k, const std::string& sprite) {
    // Changes only the sprite of that cell; the piece's origin colour stays as CreateTetrisBlock
    // set it.
    if (engine::GameObject* cell = piece->Cell(k))
        if (auto* sr = cell->getComponent<engine::SpriteRenderer>()) sr->sprite = sprite;
}
}  // namespace

void GameManager::SpawnNewRandomBlock(int blockIndex) {
    // The first call in the tutorial marks step one done and later calls step two; the spawn
    // counter and the piece list stay untouched.
    if (isTutorial) {
        // The tutorial deals its own pieces.
        DisableColliderOnBlock();
        if (isTutorialOneDone) isTutorialTwoDone = true;
        else isTutorialOneDone = true;
        return;
    }
    const int catalogue = int(listTetrisBlock.size());
    // In normal play this is undone by the increment at the end, so the count rests at 3 and one
    // piece is refilled per call. A full set is dealt only when the count is 1 or less on entry.
    --totalTetrisSpawn;
    if (totalTetrisSpawn <= 0) {
        if (blockIndex <= 4 && !currentBlockList.empty()) currentBlockList.erase(currentBlockList.begin());
        // The score widens the choice from the front of the catalogue, so the order of
        // listTetrisBlock matters: simple shapes belong first. At score 0 a full set draws from
        // the first 2 templates, a refill from the first 7.
        const int L = std::min(catalogue, scoreCount < MEDIUM_SCORE ? 2 : scoreCount < HARD_SCORE ? 12 : catalogue);
        for (int s = 0; s < 3; ++s) {
            int t = m_random.Next(0, L);
            // This colour comes from the shared Random, not m_random, so seeding m_random alone
            // does not fix the colours of a full set.
            int c = Random::Range(0, 7);
            if (TetrisBlock* piece = CreateTetrisBlock(t, c, s, s)) currentBlockList.push_back(piece);
        }
        if (!isTimeMode) {
            std::string mark = GoalMarkSprite(*this);
            if (!mark.empty() && !currentBlockList.empty()) {
                int p = m_random.Next(0, 3);
                // If a piece could not be made, the list may be shorter than three and the mark is
                // dropped.
                if (p < int(currentBlockList.size()))
                    if (TetrisBlock* piece = currentBlockList[size_t(p)].get())
                        SetCellSprite(piece, m_random.Next(0, piece->CellCount()), mark);
            }
        }
        totalTetrisSpawn = 3;
        // Leaves before the bell and bomb countdowns, so dealing a full set does not run them.
        return;
    }

    if (blockIndex <= 4) {
        if (blockIndex < int(currentBlockList.size())) currentBlockList.erase(currentBlockList.begin() + blockIndex);
        // The pieces right of the used one slide left.
        for (size_t i = 0; i < currentBlockList.size(); ++i) {
            TetrisBlock* piece = currentBlockList[i].get();
            if (!piece) continue;
            // Keeps list index and slot equal, which the erase above relies on. After piece 0 is
            // used, pieces 1 and 2 become 0 and 1, and the refill takes slot 2.
            piece->SetSpawnPos(int(i));
            if (i < blockSpawnLocation.size()) piece->SetNewPosSpawn(blockSpawnLocation[i]);
            piece->MoveToSpawn();
        }
        const int L = std::min(catalogue, scoreCount < MEDIUM_SCORE ? 7 : scoreCount < HARD_SCORE ? 12 : catalogue);
        int t = m_random.Next(0, L);
        int c = m_random.Next(0, 7);
        if (TetrisBlock* piece = CreateTetrisBlock(t, c, 2, 2)) {
            currentBlockList.push_back(piece);
            if (!isTimeMode) {
                std::string mark = GoalMarkSprite(*this);
                if (!mark.empty()) SetCellSprite(piece, m_random.Next(0, piece->CellCount()), mark);
                // The count is tested before it is raised, so this adds magic pieces up to a total
                // of 2. The draw accepts 0 to 4, a 5% chance, and is skipped once the limit is
                // reached.
                if (totalMagicBlock <= 1 && m_random.Next(0, 100) <= 4) {
                    ++totalMagicBlock;
                    piece->SetThisBlockMagic();
                }
            }
        }
    }
    ++totalTetrisSpawn;
    DecreaseBellCountDown();
    // Runs after the refill so that currentBlockList already holds the new piece.
    CheckTetrisAvailable();
    DecreaseBombCountDown();
}

void GameManager::EnableColliderOnBlock() {
    for (auto& ref : currentBlockList)
        if (TetrisBlock* piece = ref.get())
            if (auto* c = piece->gameObject()->getComponent<engine::Collider2D>()) c->enabled = true;
}

// Touches only the pieces in the list at this moment; one dealt later comes with its template's
// collider state.
void GameManager::DisableColliderOnBlock() {
    for (auto& ref : currentBlockList)
        if (TetrisBlock* piece = ref.get())
            if (auto* c = piece->gameObject()->getComponent<engine::Collider2D>()) c->enabled = false;
}

// ---- best score and skill stocks ----

void GameManager::SetUpBestScore() {
    const char* key = isTimeMode ? Prefs::BEST_SCORE_SURVIVAL : "best_score_level_mode";
    int& best = isTimeMode ? bestScoreTimeMode : bestScoreLevelMode;
    // The two modes keep separate records. With no stored record a 0 is written, and the member
    // keeps its current value.
    if (PlayerPrefs::HasKey(key)) best = PlayerPrefs::GetInt(key);
    else PlayerPrefs::SetInt(key, 0);
    if (GameplayUI* ui = GameplayUI::Instance) ui->UpdateScoreBoard();
}

void GameManager::OnSetUpFirstTimePlay() {
    // The axe key stands for the whole set. A stock used down to 0 still has its key, so the
    // starting gift is not repeated.
    if (PlayerPrefs::HasKey(Prefs::TOTAL_SKILL_AXE)) return;
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_ROTATE, 1);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_REPLACE, 1);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_AXE, 1);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_SAME_COLOR, 1);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_TIME, 1);
    InitTotalSkillCount();
}

void GameManager::InitTotalSkillCount() {
    // Overwrites the counts in memory, so changes not yet written by SaveTotalSkillCount are lost.
    totalSkillReplace = PlayerPrefs::GetInt(Prefs::TOTAL_SKILL_REPLACE);
    totalSkillAxe = PlayerPrefs::GetInt(Prefs::TOTAL_SKILL_AXE);
    totalSkillRotate = PlayerPrefs::GetInt(Prefs::TOTAL_SKILL_ROTATE);
    totalSkillSameColor = PlayerPrefs::GetInt(Prefs::TOTAL_SKILL_SAME_COLOR);
    totalSkillTime = PlayerPrefs::GetInt(Prefs::TOTAL_SKILL_TIME);
    if (GameplayUI* ui = GameplayUI::Instance) ui->UpdateTextEnergyCountTime();
}

void GameManager::SaveTotalSkillCount() {
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_AXE, totalSkillAxe);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_REPLACE, totalSkillReplace);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_ROTATE, totalSkillRotate);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_TIME, totalSkillTime);
    PlayerPrefs::SetInt(Prefs::TOTAL_SKILL_SAME_COLOR, totalSkillSameColor);
}

int GameManager::GetSkillTarget() {
    std::vector<int> slots{0, 1, 2, 3};
    auto drop = [&slots](int s) { std::erase(slots, s); };
    // Level mode opens the slots step by step: level 3 leaves only slot 2, level 7 leaves 0 and 2,
    // level 10 adds 1 and level 15 adds 3. Slot 2 is not tied to a level, so the list cannot run
    // empty here.
    if (currentLevel <= 4 && !isTimeMode) drop(0);
    if (currentLevel <= 9) drop(1);
    if (currentLevel <= 14) drop(3);
    // Avoids the same slot twice in a row, but only while another one remains; dropping the last
    // would leave nothing to pick. The initial -1 matches no slot.
    if (slots.size() >= 2) drop(prevIndexSkill);
    int pick = slots[size_t(m_random.Next(0, int(slots.size())))];
    prevIndexSkill = pick;
    return pick;
}

}  // namespace Puzzle::Block::GameManager
