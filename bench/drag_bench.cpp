// One drag move of a held piece over a busy board: the ray casts of every cell, the
// preview and the full-line check (the anchor changes on every move, so the line
// preview is rebuilt each time).
#include <benchmark/benchmark.h>

#include <memory>

#include "board/GameManager.h"
#include "board/TetrisBlock.h"
#include "board/Tiles.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/GamePlayScene.h"
#include "scenes/Scenes.h"
#include "scenes/art/Art.h"

using Puzzle::Block::GameManager::GameManager;
using Puzzle::Block::TertrisBlock::TetrisBlock;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::TilesID;

static void BM_DragMove(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::RandomSeeds::setOverride(11);
    auto world = std::make_unique<engine::World>(engine::makeHeadlessBackend(540, 960));
    scenes::art::GenerateSprites(32);
    scenes::RegisterHudTemplates();
    scenes::RegisterGamePlayScene();
    world->loadSceneAsync(scenes::kGamePlay);
    world->runFrames(90);
    GameManager* gm = GameManager::Instance;

    // Rows 0..8 full but for columns 0..2, so the piece completes a row wherever it
    // lands on the left; a scatter elsewhere.
    for (int r = 0; r < 9; ++r)
        for (int c = 3; c < 10; ++c)
            if ((c + r) % 5 != 0 || r == 0) gm->TileAt(c, r)->GenerateBlock(TilesID::NORMAL_BLOCK, BlockColorID::GREEN);
    TetrisBlock* piece = gm->CreateTetrisBlock(2, 0, 0, 0);  // a three-cell line
    while (piece->quarterTurns != 0) piece->TurnClockwise();
    gm->currentBlockList[0] = piece;
    world->runFrames(90);

    auto& input = world->input();
    engine::Vec2 press = world->camera().worldToScreen(piece->Cell(0)->transform().position());
    input.pointerDown(press);
    world->step();
    input.pointerMove(press + engine::Vec2{0, -30});
    world->step();

    engine::Vec2 grab{piece->currentPositionX, piece->currentPositionY};
    engine::PointerEventData a, b;
    a.position = world->camera().worldToScreen(gm->TileCenter(1, 0) + grab);
    b.position = world->camera().worldToScreen(gm->TileCenter(1, 1) + grab);
    bool flip = false;
    for (auto _ : state) {
        piece->OnDrag(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(gm->tilesToDestroy.data());
    }
    piece->OnDrag(a);
    if (!piece->isPlaced || gm->tilesToDestroy.size() != 10) state.SkipWithError("the drag did not preview a line");
    input.pointerUp(press);
    world->step();
    world.reset();
    engine::RandomSeeds::clearOverride();
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
