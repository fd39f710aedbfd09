#pragma once
// A headless square-board scene driven with real pointer events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/BlockTetris.h"
#include "board/BrokenEffect.h"
#include "board/GameManager.h"
#include "board/TetrisBlock.h"
#include "board/Tiles.h"
#include "gameplay_ui/popUpCheer.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Particles.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "scenes/GamePlayScene.h"
#include "scenes/PieceCatalogue.h"
#include "scenes/Scenes.h"
#include "scenes/art/Art.h"
#include "shell/PassInformation.h"
#include "support/HeadlessWorld.h"

namespace board_test {

using Puzzle::Block::GameManager::GameManager;
using Puzzle::Block::TertrisBlock::TetrisBlock;
using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::Annoucement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Tiles::Tiles;

inline void DrawSpritesOnce() {
    static bool drawn = false;
    if (!drawn) {
        scenes::art::GenerateSprites(32);
        drawn = true;
    }
}

class BoardTest : public ::testing::Test {
public:
    std::unique_ptr<HeadlessWorld> w;
    GameManager* gm = nullptr;
    engine::Vec2 pointer;  // screen pixels of the held pointer

    void TearDown() override {
        Close();
        engine::RandomSeeds::clearOverride();
    }

    /// Ends the world the way a scene ends, so every singleton lets go of it.
    void Close() {
        if (!w) return;
        std::vector<engine::GameObject*> roots;
        for (auto& r : W().roots()) roots.push_back(r.get());
        for (engine::GameObject* r : roots) W().destroy(r);
        W().step();
        w.reset();
        gm = nullptr;
    }

    /// Loads "GamePlay" (time mode handed over when asked) and waits for the deal.
    void Open(bool timeMode = false, int width = 540, int height = 960, uint64_t seed = 7) {
        Close();
        engine::RandomSeeds::setOverride(seed);
        w = std::make_unique<HeadlessWorld>(width, height);
        DrawSpritesOnce();
        scenes::RegisterHudTemplates();
        scenes::RegisterGamePlayScene();
        if (timeMode) PassInformation::Create(true);
        engine::AsyncOperation op = (*w)->loadSceneAsync(scenes::kGamePlay);
        for (int i = 0; i < 10 && !op.isDone(); ++i) (*w)->step();
        (*w)->step();  // Start
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        Settle();
        (*w)->audio().takePlayed();
    }

    engine::World& W() { return **w; }
    void Step(int frames = 1) { W().runFrames(frames); }

    /// Runs until no piece glides and no effect plays (plus the lose check's wait).
    void Settle() {
        for (int i = 0; i < 60 * 20; ++i) {
            bool busy = gm->isEffectRunning;
            for (auto& ref : gm->currentBlockList)
                if (TetrisBlock* p = ref.get()) busy = busy || p->IsGliding();
            if (!busy) break;
            Step();
        }
        Step(20);
    }

    TetrisBlock* Piece(int slot) {
        return slot < int(gm->currentBlockList.size()) ? gm->currentBlockList[size_t(slot)].get() : nullptr;
    }
    Tiles* Tile(int c, int r) { return gm->TileAt(c, r); }
    engine::Vec2 Screen(engine::Vec2 world) { return W().camera().worldToScreen(world); }

    /// Replaces the piece in `slot` by a dealt piece of the catalogue, `turns` quarter turns.
    TetrisBlock* Offer(int slot, int templateIndex, int color, int turns = 0) {
        if (TetrisBlock* old = Piece(slot)) W().destroy(old->gameObject());
        TetrisBlock* p = gm->CreateTetrisBlock(templateIndex, color, slot, slot);
        while (p->quarterTurns != turns % 4) p->TurnClockwise();
        gm->currentBlockList[size_t(slot)] = p;
        Settle();
        return p;
    }

    /// The same with a hand-made shape (first offset = child 0).
    TetrisBlock* OfferShape(int slot, const scenes::CellOffsets& cells, int color) {
        if (TetrisBlock* old = Piece(slot)) W().destroy(old->gameObject());
        engine::GameObject* g = scenes::BuildPiece("Custom", cells, &gm->blockSpawnPanel->transform());
        g->transform().setPosition(gm->startSpawnPos[size_t(slot)]);
        auto* p = g->getComponent<TetrisBlock>();
        p->SetUpTetrisBlock(gm->listBlockColor[size_t(color)], slot, gm->blockSpawnLocation[size_t(slot)]);
        while (p->quarterTurns != 0) p->TurnClockwise();
        p->SetOriginColor(BlockColorID(color));
        gm->currentBlockList[size_t(slot)] = p;
        Settle();
        return p;
    }

    void Fill(int c, int r, BlockColorID color = BlockColorID::GREEN) {
        Tile(c, r)->GenerateBlock(TilesID::NORMAL_BLOCK, color);
    }
    void FillRow(int r, int fromCol, int toCol) {
        for (int c = fromCol; c <= toCol; ++c) Fill(c, r);
    }
    void FillColumn(int c, int fromRow, int toRow) {
        for (int r = fromRow; r <= toRow; ++r) Fill(c, r);
    }

    /// Presses the piece in `slot` on its first cell.
    void Press(int slot) {
        pointer = Screen(Piece(slot)->Cell(0)->transform().position());
        W().input().pointerDown(pointer);
        Step();
    }
    /// Moves the held pointer in a few steps so that child 0 of `piece` lies over (c, r).
    void MoveTo(TetrisBlock* piece, int c, int r, int moves = 4) {
        engine::Vec2 grab{piece->currentPositionX, piece->currentPositionY};
        engine::Vec2 target = Screen(gm->TileCenter(c, r) + grab);
        engine::Vec2 from = pointer;
        for (int k = 1; k <= moves; ++k) {
            pointer = engine::Vec2::lerp(from, target, float(k) / float(moves));
            W().input().pointerMove(pointer);
            Step();
        }
    }
    void Release() {
        W().input().pointerUp(pointer);
        Step();
    }
    /// Press, drag and hold the piece of `slot` with child 0 over (c, r).
    TetrisBlock* Hold(int slot, int c, int r) {
        TetrisBlock* p = Piece(slot);
        Press(slot);
        MoveTo(p, c, r);
        return p;
    }
    void Drag(int slot, int c, int r) {
        Hold(slot, c, r);
        Release();
    }

    std::vector<std::string> Sounds() { return W().audio().takePlayed(); }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    /// Texts of the score labels on screen now.
    std::vector<std::string> ScoreLabels() {
        std::vector<std::string> out;
        for (auto& ch : gm->gamePlayUIPanel->children())
            if (ch->name == "ScorePopUp" && ch->activeSelf())
                if (auto* t = ch->getComponentInChildren<engine::UIText>()) out.push_back(t->text);
        return out;
    }
    /// Cheers shown now.
    std::vector<Annoucement> Cheers() {
        std::vector<Annoucement> out;
        for (auto& ch : gm->gamePlayUIPanel->children())
            if (!ch->isDestroyed())
                if (auto* c = ch->getComponent<popUpCheer>()) out.push_back(c->shown);
        return out;
    }
};

}  // namespace board_test
