// Level goals and progression: set-up from the level catalogue, counting the goals down,
// the completion bonus, the victory checks and moving on to the next level. Also the
// flying hearts, bells and clocks that carry a removed item to the HUD.
#include <algorithm>
#include <cmath>
#include <functional>

#include "ads/AdManager.h"
#include "board/GameManager.h"
#include "board/Tiles.h"
#include "definitions/LevelManager.h"
#include "definitions/PrefsKeys.h"
#include "gameplay_ui/GameplayUI.h"
#include "leaderboard/Datas.h"
#include "leaderboard/HttpController.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Particles.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "shell/MusicManager.h"

using Puzzle::Block::GameUIManager::GameplayUI;
using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::BlockTarget;
using Puzzle::Game::Definition::LevelManager;
using Puzzle::Game::Definition::PlacedCell;
using Puzzle::Game::Definition::Prefs;
using Puzzle::Game::Definition::SoundEffect;
using Puzzle::Game::Definition::Target;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Leaderboard::Datas;
using Puzzle::Game::Leaderboard::HttpController;
using Puzzle::Game::Tiles::Tiles;

namespace Puzzle::Block::GameManager {

namespace {

constexpr const char* kBestScoreLevelMode = "best_score_level_mode";

// Where a scene object is on screen, as a world point: UI elements by their rectangle,
// world objects by their transform.
engine::Vec2 WorldPointOf(engine::GameObject* g) {
    if (auto* r = g->getComponent<engine::UIRect>())
        return engine::world().camera().screenToWorld(r->screenRect().center());
    return g->transform().position();
}

engine::Vec2 RandomInsideUnitCircle() {
    // Uniform over the disc: the radius goes with the square root.
    float angle = Random::Range(0.f, 6.2831853f);
    float radius = std::sqrt(Random::Range(0.f, 1.f));
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

// One block goal of the file: its amount and colour; a colour that names nothing counts
// blue blocks and leaves the HUD alone.
void ReadBlockGoal(const Target& level, size_t index, int& amount, BlockColorID& color) {
    amount = 0;
    color = BlockColorID::BLUE;
    if (index >= level.blockTargetList.size()) return;  // the loader refuses such files
    const BlockTarget& goal = level.blockTargetList[index];
    amount = goal.amount;
    if (!Puzzle::Game::Definition::TryParse(goal.blockColor, color)) {
        Debug::LogError("String Color Invalid");
        color = BlockColorID::BLUE;
        return;
    }
    if (GameplayUI* ui = GameplayUI::Instance) ui->InitAchivementText(amount, color);
}

}  // namespace

void GameManager::SetUpLevelTarget() {
    if (isTimeMode) return;
    if (PlayerPrefs::HasKey(Prefs::CURRENT_LEVEL)) {
        currentLevel = PlayerPrefs::GetInt(Prefs::CURRENT_LEVEL);
    } else {
        currentLevel = 0;
        PlayerPrefs::SetInt(Prefs::CURRENT_LEVEL, 0);
    }
    LevelManager& levels = LevelManager::Instance();
    // Progress stored by a longer catalogue plays our last level (the store keeps it).
    currentLevel = levels.ClampIndex(currentLevel);
    isSetUpFirstAchivementDone = false;
    const Target& level = levels.GetLevel(currentLevel);
    scoreTargetCount = level.score;

    GameplayUI* ui = GameplayUI::Instance;
    heartTargetCount = level.heart;
    if (ui) ui->InitAchivementText(heartTargetCount, BlockColorID::HEART);
    bellTargetCount = level.bell;
    if (ui) ui->InitAchivementText(bellTargetCount, BlockColorID::BELL);
    lavaTargetCount = level.lava;
    if (ui) ui->InitAchivementText(lavaTargetCount, BlockColorID::LAVA_STONE);
    ReadBlockGoal(level, 0, blockTargetCountOne, blockTargetColorOne);
    ReadBlockGoal(level, 1, blockTargetCountSecond, blockTargetColorSecond);

    UpdateTargetTypeAmount();
    SetDifficultLevel(scoreTargetCount);
}

void GameManager::UpdateTargetTypeAmount() {
    struct Candidate {
        Achivement kind;
        int amount;
        BlockColorID color;
    };
    const Candidate candidates[] = {
        {Achivement::HEART, heartTargetCount, BlockColorID::NO_COLOR},
        {Achivement::BELL, bellTargetCount, BlockColorID::NO_COLOR},
        {Achivement::LAVA, lavaTargetCount, BlockColorID::NO_COLOR},
        {Achivement::BLOCK, blockTargetCountOne, blockTargetColorOne},
        {Achivement::BLOCK, blockTargetCountSecond, blockTargetColorSecond},
    };
    // Slot one keeps the first positive goal, slot two the last one after it. A slot no
    // goal fills keeps what it had (0 left after a won level), so it counts as met.
    for (const Candidate& c : candidates) {
        if (c.amount <= 0) continue;
        if (!isSetUpFirstAchivementDone) {
            achivementTypeOne = c.kind;
            firstTargetCurrentAmount = c.amount;
            if (c.kind == Achivement::BLOCK) blockCurrentTargetOneColor = c.color;
            isSetUpFirstAchivementDone = true;
        } else {
            achivementTypeTwo = c.kind;
            secondTargetCurrentAmount = c.amount;
            if (c.kind == Achivement::BLOCK) blockCurrentTargetTwoColor = c.color;
        }
    }
    firstTargetAmount = firstTargetCurrentAmount;
    secondTargetAmount = secondTargetCurrentAmount;
}

void GameManager::SetDifficultLevel(int s) {
    if (s < 500) {
        MEDIUM_SCORE = 3 * s / 4;
        HARD_SCORE = 2 * s;
    } else if (s < 1000) {
        MEDIUM_SCORE = 3 * s / 5;
        HARD_SCORE = 4 * s / 5;
    } else {
        MEDIUM_SCORE = 4 * s / 7;
        HARD_SCORE = 5 * s / 7;
    }
}

void GameManager::SetUpLavaOrBlockOnMap() {
    // No mode test: time mode lays the first level's cells on its smaller board.
    const Target& level = LevelManager::Instance().GetLevel(currentLevel);
    for (const PlacedCell& cell : ResolvePlacements(level, LEVEL_MODE_BOARD_WIDTH, LEVEL_MODE_BOARD_HEIGHT))
        if (Tiles* tile = TileAt(cell.x, cell.y)) tile->GenerateBlock(cell.tilesID, cell.color);
}

void GameManager::UpdateTargetAmountWhenDestroy(Achivement id, BlockColorID colorBlock) {
    if (isTutorial || isTimeMode) return;
    if (firstTargetCurrentAmount <= 0 && secondTargetCurrentAmount <= 0) return;

    auto countDown = [this](int slot) {
        int& left = slot == 0 ? firstTargetCurrentAmount : secondTargetCurrentAmount;
        if (left <= 0) return;
        --left;
        if (left != 0) return;
        // The goal is met: its bonus energy flies from the goal on the HUD.
        Achivement kind = slot == 0 ? achivementTypeOne : achivementTypeTwo;
        int start = slot == 0 ? firstTargetAmount : secondTargetAmount;
        IncreaseEnergy(kind == Achivement::LAVA ? start : start / 2, LevelGoalPosition(slot));
    };

    if (id != Achivement::BLOCK) {
        if (id == achivementTypeOne) countDown(0);
        else if (id == achivementTypeTwo) countDown(1);
        return;
    }
    // One block can count for both slots.
    if (achivementTypeOne == Achivement::BLOCK && colorBlock == blockCurrentTargetOneColor) countDown(0);
    if (achivementTypeTwo == Achivement::BLOCK && colorBlock == blockCurrentTargetTwoColor) countDown(1);
}

namespace {
// A level counts as won with both goals met and the score target reached.
bool GoalsMet(const GameManager& gm) {
    return !gm.isTimeMode && gm.firstTargetCurrentAmount == 0 && gm.secondTargetCurrentAmount == 0 &&
           gm.scoreCount >= gm.scoreTargetCount;
}

void StoreBestLevelScore(GameManager& gm) {
    if (gm.scoreCount <= gm.bestScoreLevelMode) return;
    gm.bestScoreLevelMode = gm.scoreCount;
    PlayerPrefs::SetInt(kBestScoreLevelMode, gm.scoreCount);
}
}  // namespace

void GameManager::CheckVictoryOnly() {
    if (!GoalsMet(*this)) return;
    StoreBestLevelScore(*this);
    SetIsVictory(true);
}

void GameManager::CheckVictoryWinLevelMode() {
    if (!GoalsMet(*this)) return;
    GameplayUI* ui = GameplayUI::Instance;
    // One win per level: a second end of effects while the pop-up shows changes nothing.
    if (ui && ui->IsVictoryShowing()) return;
    StoreBestLevelScore(*this);
    // The progress is stored at once, so quitting during the pop-up keeps the win.
    const int next = currentLevel + 1;
    if (next < LevelManager::Instance().LevelCount()) PlayerPrefs::SetInt(Prefs::CURRENT_LEVEL, next);

    if (ui) ui->OpenPopUpVictory();

    Datas record = Datas::Clone();
    record.score_level_mode = scoreCount;
    record.level_level_mode = currentLevel + 1;
    HttpController::postRequest(this, record, nullptr);

    if (MusicManager* music = MusicManager::Instance) {
        music->PlayNewSoundEffect(SoundEffect::VICTORY_SOUND);
        if (music->GetIsMuicOn()) music->SetVolumeMainMusic(0.2f);
    }
    totalReplay = 1;
}

void GameManager::SetIsVictory(bool status) {
    isVictory = status;
    if (status && currentLevel % 3 == 0)
        if (auto* ads = Puzzle::Game::Ads::AdManager::Instance.get()) ads->ReloadBottomAd();
}

void GameManager::PassLevel() {
    const int next = currentLevel + 1;
    // After the last level the last level is played again.
    if (next >= LevelManager::Instance().LevelCount()) return;
    currentLevel = next;
    PlayerPrefs::SetInt(Prefs::CURRENT_LEVEL, next);
}

void GameManager::SaveLevel() { PlayerPrefs::SetInt(Prefs::CURRENT_LEVEL, currentLevel); }

engine::Vec2 GameManager::LevelGoalPosition(int slot) const {
    if (slot >= 0 && slot < int(levelGoalTransform.size()))
        if (engine::GameObject* g = levelGoalTransform[size_t(slot)].get()) return WorldPointOf(g);
    // Without a HUD the top of the view is the goals' side.
    const engine::Camera& cam = engine::world().camera();
    return {cam.position.x, cam.position.y + cam.orthographicSize * 0.85f};
}

void GameManager::MoveObjectToPosHeartBell(TilesID id, engine::Vec2 position) {
    std::string prefab;
    engine::Vec2 target;
    int slot = -1;
    switch (id) {
        case TilesID::HEART:
            prefab = flyingHeartPrefab;
            slot = achivementTypeOne == Achivement::HEART ? 0 : 1;
            target = LevelGoalPosition(slot);
            break;
        case TilesID::BELL:
            prefab = flyingBellPrefab;
            slot = achivementTypeOne == Achivement::BELL ? 0 : 1;
            target = LevelGoalPosition(slot);
            break;
        case TilesID::TIME:
            prefab = flyingClockPrefab;
            if (engine::GameObject* g = clockTargetTransform.get()) target = WorldPointOf(g);
            else target = LevelGoalPosition(0);
            break;
        default:
            return;
    }
    engine::World& w = engine::world();
    if (!w.hasTemplate(prefab)) return;
    engine::GameObject* obj = w.pool().take(prefab, position);
    if (!obj) return;
    std::function<void()> arrived = [slot] {
        MusicManager::Play(SoundEffect::COLLECT_ITEM);
        // The goal was counted when the cell went; its number changes now.
        if (slot >= 0)
            if (GameplayUI* ui = GameplayUI::Instance) ui->UpdateAchivementBellHeart(slot);
    };
    startCoroutine(MoveObjectToPosition(obj, target, std::move(arrived)), "MoveObjectToPosition");
}

engine::Task GameManager::MoveObjectToPosition(engine::Ref<engine::GameObject> object, engine::Vec2 position,
                                               std::function<void()> callback) {
    engine::World& w = engine::world();
    engine::GameObject* obj = object.get();
    if (!obj) co_return;
    const engine::Vec2 target{position.x, position.y};
    const engine::Vec2 scatter = obj->transform().position() + RandomInsideUnitCircle() * 1.5f;

    // Scatter: drift towards a random point near the cell for 0.7 s.
    for (float t = 0; t < 0.7f;) {
        if (!(obj = object.get())) co_return;
        float dt = w.time().deltaTime;
        engine::Transform& tr = obj->transform();
        tr.setPosition(engine::Vec2::lerp(tr.position(), scatter, dt));
        t += dt;
        co_await engine::nextFrame();
    }
    co_await engine::nextFrame();

    // Home in, faster and faster.
    const double t0 = w.time().time;
    for (;;) {
        if (!(obj = object.get())) co_return;
        engine::Transform& tr = obj->transform();
        if (engine::Vec2::distance(tr.position(), target) <= 0.1f) break;
        // Capped at the target itself, so a long frame cannot throw it past.
        float k = std::min(1.f, w.time().deltaTime * speed * float(w.time().time - t0));
        tr.setPosition(engine::Vec2::lerp(tr.position(), target, k));
        co_await engine::nextFrame();
    }

    if (callback) callback();
    if (w.hasTemplate(collectBurstPrefab))
        if (engine::GameObject* burst = w.pool().take(collectBurstPrefab, target))
            if (auto* ps = burst->getComponent<engine::ParticleSystem>()) ps->play(true);
    if ((obj = object.get())) w.pool().giveBack(obj);
}

}  // namespace Puzzle::Block::GameManager
