/*
 * Changes one board cell between empty, normal block, stone, bomb and timed item. The logical
 * fields (tilesID, currentColor, lavaStoneHp, the counters) say what the cell is, and child 0
 * shows it, so the block and stone methods update both together. Access to child 0 goes through
 * BlockChild, and a cell that has no child yet still takes the field changes while the drawing
 * steps do nothing. The stone methods come in pairs that differ only in the sprite list they use.
 */
#include "board/Tiles.h"

#include "board/GameManager.h"
#include "platform/Animation.h"
#include "platform/Render.h"
#include "platform/World.h"

using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::TilesID;

namespace Puzzle::Game::Tiles {

engine::GameObject* Tiles::BlockChild() const {
    engine::Transform* t = transform().getChild(0);
    return t ? t->gameObject() : nullptr;
}

engine::SpriteRenderer* Tiles::BlockRenderer() const {
    engine::GameObject* b = BlockChild();
    return b ? b->getComponent<engine::SpriteRenderer>() : nullptr;
}

engine::Animation* Tiles::BlockAnimation() const {
    engine::GameObject* b = BlockChild();
    return b ? b->getComponent<engine::Animation>() : nullptr;
}

engine::SpriteRenderer* Tiles::CellRenderer() const { return gameObject()->getComponent<engine::SpriteRenderer>(); }

bool Tiles::IsBlockShown() const {
    engine::GameObject* b = BlockChild();
    return b && b->activeSelf();
}

void Tiles::ShowBlock(bool shown) {
    if (engine::GameObject* b = BlockChild()) b->setActive(shown);
}

void Tiles::SetBlockSprite(const std::string& sprite) {
    if (engine::SpriteRenderer* r = BlockRenderer()) r->sprite = sprite;
}

// Starts at index 1 to spare the block child. Children already marked destroyed can still be
// listed, so they are passed over, and one live child at most is destroyed per call.
void Tiles::DestroyItemChild() {
    engine::Transform& t = transform();
    for (int i = 1; i < t.childCount(); ++i) {
        engine::GameObject* g = t.getChild(i)->gameObject();
        if (g->isDestroyed()) continue;
        engine::world().destroy(g);
        return;
    }
}

// Any other id leaves the cell exactly as it was.
void Tiles::GenerateBlock(TilesID _tilesID, BlockColorID _colorID) {
    if (_tilesID == TilesID::LAVA_STONE) SetUpLavaStone();
    else if (_tilesID == TilesID::NORMAL_BLOCK) SetNormalBlock(_colorID);
}

void Tiles::SetNormalBlock(BlockColorID _colorID) {
    tilesID = TilesID::NORMAL_BLOCK;
    currentColor = _colorID;
    if (auto* gm = Puzzle::Block::GameManager::GameManager::Instance) {
        size_t i = size_t(_colorID);
        // The cast turns a negative colour into a huge index, so this one test covers both ends.
        // Without a manager or a matching entry the old sprite stays, yet the block is still
        // shown.
        if (i < gm->listBlockColor.size()) SetBlockSprite(gm->listBlockColor[i]);
    }
    ShowBlock(true);
}

void Tiles::SetUpLavaStone() {
    tilesID = TilesID::LAVA_STONE;
    currentColor = BlockColorID::LAVA_STONE;
    lavaStoneHp = 2;
    if (!lavaStoneStatus.empty()) SetBlockSprite(lavaStoneStatus[0]);
    ShowBlock(true);
}

void Tiles::SetUpLavaStoneHiveMode() {
    tilesID = TilesID::LAVA_STONE;
    currentColor = BlockColorID::LAVA_STONE;
    lavaStoneHp = 2;
    if (!lavaStoneHiveStatus.empty()) SetBlockSprite(lavaStoneHiveStatus[0]);
    ShowBlock(true);
}

// A stone takes two hits: 2 to 1 swaps in the cracked sprite and colour, 1 to 0 empties and hides
// the cell. currentColor keeps the cracked value after that, so tilesID is what tells an empty
// cell. At 0 further calls do nothing.
void Tiles::DecreaseLavaStoneLife() {
    if (lavaStoneHp == 2) {
        lavaStoneHp = 1;
        if (lavaStoneStatus.size() > 1) SetBlockSprite(lavaStoneStatus[1]);
        currentColor = BlockColorID::LAVA_STONE_FIRST_CRACK;
    } else if (lavaStoneHp == 1) {
        lavaStoneHp = 0;
        tilesID = TilesID::EMPTY;
        ShowBlock(false);
    }
}

void Tiles::DecreaseLavaStoneLifeHiveMode() {
    if (lavaStoneHp == 2) {
        lavaStoneHp = 1;
        if (lavaStoneHiveStatus.size() > 1) SetBlockSprite(lavaStoneHiveStatus[1]);
        currentColor = BlockColorID::LAVA_STONE_FIRST_CRACK;
    } else if (lavaStoneHp == 1) {
        lavaStoneHp = 0;
        tilesID = TilesID::EMPTY;
        ShowBlock(false);
    }
}

// Redraws the sprite that matches the remaining hit points without changing them: 2 gives entry 0,
// anything else entry 1. Both entries must exist, even to restore the first.
void Tiles::ResetBreakEffectLava() {
    if (tilesID != TilesID::LAVA_STONE || lavaStoneStatus.size() < 2) return;
    SetBlockSprite(lavaStoneHp == 2 ? lavaStoneStatus[0] : lavaStoneStatus[1]);
}

void Tiles::ResetBreakEffectLavaHiveMode() {
    if (tilesID != TilesID::LAVA_STONE || lavaStoneHiveStatus.size() < 2) return;
    SetBlockSprite(lavaStoneHp == 2 ? lavaStoneHiveStatus[0] : lavaStoneHiveStatus[1]);
}

// Sets only the kind and the turn counter; colour, sprite and visibility stay as they are.
void Tiles::SetUpBombTile() {
    tilesID = TilesID::BOMB_MINE;
    bombTurnToDestroy = 9;
}

void Tiles::SetUpTimeTile() {
    timeCountDown = 16;
    // Stops an earlier countdown first, otherwise two sequences would lower the same counter and
    // it would run at double speed.
    stopCoroutine(timeCountDownHandle_);
    timeCountDownHandle_ = startCoroutine(TimeCountDownSequence(), "TimeCountDown");
}

void Tiles::StopCountDownTime() {
    // A running sequence is not stopped here; it sees the zero when it next resumes and leaves its
    // loop.
    timeCountDown = 0;
    if (engine::GameObject* badge = countDownPopUpText.get()) engine::world().destroy(badge);
    countDownPopUpText.reset();
}

// Lowers the counter before each wait, so a start at 16 reads 15 during the first second and the
// loop ends after 16 waits. The kind is tested only afterwards, so a cell that has since become
// something else is left alone.
engine::Task Tiles::TimeCountDownSequence() {
    while (timeCountDown > 0) {
        --timeCountDown;
        co_await engine::waitForSeconds(1.0);
    }
    // Left alone, the item turns back into the block it was made from.
    if (tilesID == TilesID::TIME) {
        tilesID = TilesID::NORMAL_BLOCK;
        DestroyItemChild();
    }
}

}  // namespace Puzzle::Game::Tiles
