// Effect batches and their playback: the shattering of cleared cells.
#include "board/BrokenEffect.h"
#include "board/GameManager.h"
#include "board/Tiles.h"
#include "platform/Animation.h"
#include "platform/ObjectPool.h"
#include "platform/World.h"

using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Tiles::Tiles;

namespace Puzzle::Block::GameManager {

namespace {
// The wait also follows the last cell, so a line of 8 cells plays for 8 * 0.04 = 0.32 s.
constexpr double kCellInterval = 0.04;  // between two cells of one line
constexpr double kRocketTail = 0.4;     // extra hold when a rocket batch exists
}  // namespace

// An index outside the list gives null, and a slot may hold null as well, so callers test the
// result before using it.
BrokenEffect* GameManager::EffectAt(int index) const {
    if (index < 0 || index >= int(particleObjectList.size())) return nullptr;
    return particleObjectList[size_t(index)];
}

void GameManager::AddNewListEffect() {
    indexParticleMultiPlay.emplace_back();
    colorToDestroy.emplace_back();
    statusSprite.emplace_back();
}

// Cells go into batch 0, however many batches exist. The three lists are parallel: entry j of each
// describes the same cell, so they must grow and be cleared together.
void GameManager::AddInformationToShowEffect(int index, BlockColorID color, TilesID status) {
    if (indexParticleMultiPlay.empty()) AddNewListEffect();
    indexParticleMultiPlay[0].push_back(index);
    colorToDestroy[0].push_back(color);
    statusSprite[0].push_back(status);
}

void GameManager::AddNewListEffectRocket() {
    indexParticleMultiPlayRocket.emplace_back();
    colorToDestroyRocket.emplace_back();
    statusSpriteRocket.emplace_back();
}

// Missing batches up to k are created first. With an empty list and k = 2, batches 0 to 2 come
// into being and 0 and 1 stay empty. A negative k creates and stores nothing.
void GameManager::AddInformationToShowEffectRocket(int index, BlockColorID color, TilesID status, int k) {
    while (k >= int(indexParticleMultiPlayRocket.size())) AddNewListEffectRocket();
    if (k < 0) return;
    indexParticleMultiPlayRocket[size_t(k)].push_back(index);
    colorToDestroyRocket[size_t(k)].push_back(color);
    statusSpriteRocket[size_t(k)].push_back(status);
}

void GameManager::ClearMultiParticleList() {
    indexParticleMultiPlay.clear();
    colorToDestroy.clear();
    statusSprite.clear();
}

void GameManager::ClearMultiParticleListRocket() {
    indexParticleMultiPlayRocket.clear();
    colorToDestroyRocket.clear();
    statusSpriteRocket.clear();
    // TurnOnEffect reads a rocketIndex of 0 or more as a pending rocket and holds longer, so it
    // goes back to -1 with the batches.
    rocketIndex = -1;
}

void GameManager::ShattertedParticleEffectMultiColorMultiLineSpriteRocket(
    const std::vector<std::vector<int>>& indices, const std::vector<std::vector<BlockColorID>>& colors,
    const std::vector<std::vector<TilesID>>& statuses) {
    // Rocket batches wait for their rocket's turn; only prepare them.
    for (size_t b = 0; b < indices.size(); ++b)
        for (size_t j = 0; j < indices[b].size(); ++j)
            if (BrokenEffect* e = EffectAt(indices[b][j]))
                e->SetSpriteNormalModeAndColor(int(colors[b][j]), statuses[b][j]);
}

void GameManager::ShattertedParticleEffectMultiColorMultiLineSprite(const std::vector<std::vector<int>>& indices,
                                                                    const std::vector<std::vector<BlockColorID>>& colors,
                                                                    const std::vector<std::vector<TilesID>>& statuses) {
    // Both flags go up before any coroutine starts. isEffectRunning covers normal and rocket
    // playback together and falls in SetEffectRunningFalse once neither runs.
    isNormalEffectRunning = true;
    isEffectRunning = true;
    size_t cells = 0;
    for (size_t b = 0; b < indices.size(); ++b)
        for (size_t j = 0; j < indices[b].size(); ++j) {
            ++cells;
            if (BrokenEffect* e = EffectAt(indices[b][j]))
                e->SetSpriteNormalModeAndColor(int(colors[b][j]), statuses[b][j]);
        }
    if (cells == 0) {
        // Nothing to shatter (a revive that emptied no cell): the playback is over.
        isNormalEffectRunning = false;
        // Without cells no coroutine would reach an end marker, so the flags have to be lowered
        // here.
        SetEffectRunningFalse();
        return;
    }
    size_t designated = 0;
    for (size_t b = 0; b < indices.size(); ++b)
        for (size_t j = 0; j < indices[b].size(); ++j)
            if (designated < indices[b].size()) designated = b;
    // Copies: the batches are rebuilt by the next preview while these still play.
    for (size_t b = 0; b < indices.size(); ++b) {
        // Only the designated batch knows its last cell as the marker. The others get -1 and leave
        // the running flags alone.
        int marker = b == designated && !indices[b].empty() ? indices[b].back() : -1;
        startCoroutine(TurnOnEffect(indices[b], marker), "TurnOnEffect");
    }
}

engine::Task GameManager::TurnOnEffect(std::vector<int> cells, int endMarker) {
    for (int index : cells) {
        if (BrokenEffect* e = EffectAt(index)) e->onPlayEffect();
        co_await engine::waitForSeconds(kCellInterval);
        // The marker is tested after the wait, so the last cell gets its interval too. A marked
        // batch of 8 cells ends after 0.32 s, or after 0.72 s when a rocket batch exists.
        if (index == endMarker) {
            if (rocketIndex >= 0) co_await engine::waitForSeconds(kRocketTail);
            // This flag must fall first, because SetEffectRunningFalse returns early while it is
            // set.
            isNormalEffectRunning = false;
            SetEffectRunningFalse();
        }
    }
}

// Plays like TurnOnEffect but has no marker and changes no running flag.
engine::Task GameManager::TurnOnEffectRocket(std::vector<int> cells) {
    for (int index : cells) {
        if (BrokenEffect* e = EffectAt(index)) e->onPlayEffect();
        co_await engine::waitForSeconds(kCellInterval);
    }
}

// Starts one batch that was prepared earlier. A k without a batch is ignored.
void GameManager::PlayRocketParticle(int k) {
    if (k < 0 || k >= int(indexParticleMultiPlayRocket.size())) return;
    startCoroutine(TurnOnEffectRocket(indexParticleMultiPlayRocket[size_t(k)]), "TurnOnEffectRocket");
}

void GameManager::SpawnRocketEffect(TilesID rocketID, engine::Vec2 position) {
    engine::World& w = engine::world();
    const std::string& prefab = rocketID == TilesID::ROCKET_THREE ? rocketCrossFlightPrefab : rocketVerticalFlightPrefab;
    if (!w.hasTemplate(prefab)) return;
    engine::GameObject* fx = w.pool().take(prefab, position);
    if (!fx) return;
    // The rotation is written on every spawn, so a pooled object does not keep the angle of an
    // earlier use.
    fx->transform().localRotation = rocketID == TilesID::ROCKET_TWO ? 90.f : 0.f;
}

// Called at the end of a playback. The win check runs only when neither kind of effect is still
// going, so a victory waits for the last of them.
void GameManager::SetEffectRunningFalse() {
    if (isNormalEffectRunning || isRocketEffectRunning) return;
    isEffectRunning = false;
    CheckVictoryWinLevelMode();
}

// Gives previewed cells their normal look back. Empty cells keep their sprite but still have their
// animation stopped and their scale reset.
void GameManager::ResetBreakEffect() {
    for (Tiles* t : previousTilesToDestroy) {
        if (t->tilesID != TilesID::EMPTY) {
            if (t->tilesID == TilesID::LAVA_STONE) t->ResetBreakEffectLava();
            else if (size_t(t->currentColor) < listBlockColor.size())
                t->SetBlockSprite(listBlockColor[size_t(t->currentColor)]);
        }
        if (engine::Animation* a = t->BlockAnimation()) a->stop();
        if (engine::GameObject* b = t->BlockChild()) b->transform().localScale = {1, 1};
    }
}

}  // namespace Puzzle::Block::GameManager
