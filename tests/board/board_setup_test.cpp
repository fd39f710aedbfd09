// Building the board, fitting the screen and the piece catalogue.
#include <cmath>
#include <set>

#include "BoardFixture.h"
#include "platform/World.h"

namespace board_test {

namespace {
// One row per mode. The size and the spacing scale must balance so that both boards cover the same
// width: 10 x 1 and 8 x 1.25 both give 10 level-board cells.
struct BoardCase {
    bool timeMode;
    int size;
    float spacingScale;  // cell spacing relative to the level board's
};
}  // namespace

// Opens each mode in turn and walks all its cells, checking that the tile, its animation entry and
// its particle entry meet at the same index. The spacing is then measured from the cell centres.
TEST_F(BoardTest, BuildsTheBoardOfEachMode) {
    const BoardCase cases[] = {{false, 10, 1.f}, {true, 8, 1.25f}};
    for (const BoardCase& bc : cases) {
        SCOPED_TRACE(bc.timeMode ? "time" : "level");
        Open(bc.timeMode);
        // These two are assertions because the loops below use the expected size as their bounds;
        // a board of another size ends the test here.
        ASSERT_EQ(gm->LEVEL_MODE_BOARD_WIDTH, bc.size);
        ASSERT_EQ(gm->LEVEL_MODE_BOARD_HEIGHT, bc.size);
        EXPECT_EQ(int(gm->particleObjectList.size()), bc.size * bc.size);
        EXPECT_EQ(int(gm->animationTilesArray.size()), bc.size * bc.size);
        // Counts the stones found while walking the cells. The time board may hold up to five, the
        // level board must have none.
        int lava = 0;
        for (int i = 0; i < bc.size; ++i)
            for (int j = 0; j < bc.size; ++j) {
                Tiles* t = Tile(i, j);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->gameObject()->name, "( " + std::to_string(i) + ", " + std::to_string(j) + " )");
                // Indices run through one column before moving to the next: cell (2, 5) is 2 * 8 +
                // 5 = 21 on the time board and 25 on the level board.
                EXPECT_EQ(t->currentIndexTile, i * bc.size + j);
                EXPECT_EQ(gm->animationTilesArray[size_t(t->currentIndexTile)], t->BlockAnimation());
                EXPECT_EQ(gm->particleObjectList[size_t(t->currentIndexTile)]->gameObject()->name,
                          "Particle ( " + std::to_string(i) + ", " + std::to_string(j) + " )");
                // A tile that starts as a stone needs its type, hit points, colour and visible
                // block set together. The other tiles must be empty with the block hidden.
                if (t->tilesID == TilesID::LAVA_STONE) {
                    ++lava;
                    EXPECT_EQ(t->lavaStoneHp, 2);
                    EXPECT_EQ(t->currentColor, BlockColorID::LAVA_STONE);
                    EXPECT_TRUE(t->IsBlockShown());
                } else {
                    EXPECT_EQ(t->tilesID, TilesID::EMPTY);
                    EXPECT_FALSE(t->IsBlockShown());
                }
            }
        EXPECT_LE(lava, bc.timeMode ? 5 : 0);
        // Neighbouring columns give the spacing. The same positive step between rows 0 and 1 shows
        // that the cells are square and that row numbers grow upwards.
        float spacing = gm->TileCenter(1, 0).x - gm->TileCenter(0, 0).x;
        EXPECT_NEAR(spacing, scenes::kCellSpacing * bc.spacingScale, 1e-4f);
        EXPECT_NEAR(gm->TileCenter(0, 1).y - gm->TileCenter(0, 0).y, spacing, 1e-4f);
        // Both boards cover the same area.
        EXPECT_NEAR(spacing * float(bc.size), scenes::kCellSpacing * 10, 1e-3f);
    }
}

// The unequal coordinates expose a swapped column and row: 2 * 10 + 5 is 25, while the other order
// would give 52.
TEST_F(BoardTest, CellAtColumnTwoRowFiveIsIndexTwentyFive) {
    Open();
    Tiles* t = Tile(2, 5);
    EXPECT_EQ(t->currentIndexTile, 25);
    EXPECT_EQ(gm->animationTilesArray[25], t->BlockAnimation());
    EXPECT_EQ(t->gameObject()->tag, "Tiles");
}

TEST_F(BoardTest, FitsTheCameraToTheScreen) {
    struct ScreenCase {
        int w, h;
        float enlargement;
        Puzzle::Game::Definition::MobileDeviceType device;
    };
    using Puzzle::Game::Definition::MobileDeviceType;
    // The enlargement compares the height-to-width ratio with that of 1080 x 1920. For 1080 x 2340
    // it is 2340 / 1920 = 1.21875. The tablet is wider, with a ratio of 0.75 of the reference, yet
    // the view stays at 1 and does not shrink.
    const ScreenCase cases[] = {
        {1080, 1920, 1.f, MobileDeviceType::PHONE},
        {1080, 2340, 1.21875f, MobileDeviceType::PHONE},
        {1536, 2048, 1.f, MobileDeviceType::TABLET},
    };
    for (const ScreenCase& sc : cases) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        Open(false, sc.w, sc.h);
        EXPECT_NEAR(W().camera().orthographicSize / 9.6f, sc.enlargement, 1e-5f);
        EXPECT_EQ(gm->GetDeviceType(), sc.device);
    }
}

// The first hit changes only the look, so the tile still counts as a stone; the second empties it
// and hides the block.
TEST_F(BoardTest, LavaStoneTakesTwoHits) {
    Open();
    Tiles* t = Tile(4, 4);
    t->SetUpLavaStone();
    t->DecreaseLavaStoneLife();
    EXPECT_EQ(t->tilesID, TilesID::LAVA_STONE);
    EXPECT_EQ(t->currentColor, BlockColorID::LAVA_STONE_FIRST_CRACK);
    EXPECT_EQ(t->BlockRenderer()->sprite, "rock_2");
    t->DecreaseLavaStoneLife();
    EXPECT_EQ(t->tilesID, TilesID::EMPTY);
    EXPECT_FALSE(t->IsBlockShown());
}

// The countdown starts at 15 and has reached 0 by 15.9 seconds, but the tile changes only after
// that. The checks at 15.9 and 16.1 seconds bracket the moment.
TEST_F(BoardTest, TimeItemLeftAloneTurnsBackAfterSixteenSeconds) {
    Open(true);
    Tiles* t = Tile(3, 3);
    // The colour is set before the tile becomes a time item, because the test expects the tile to
    // return to this red block at the end.
    t->SetNormalBlock(BlockColorID::RED);
    t->tilesID = TilesID::TIME;
    engine::GameObject* icon = W().createObject("TimeIcon", &t->transform());
    // The raw pointer cannot tell whether the icon still exists, so the test keeps a reference
    // that turns false once the object is gone.
    engine::Ref<engine::GameObject> iconRef(icon);
    t->SetUpTimeTile();
    EXPECT_EQ(t->timeCountDown, 15);
    W().runFor(15.9);
    EXPECT_EQ(t->tilesID, TilesID::TIME);
    EXPECT_EQ(t->timeCountDown, 0);
    W().runFor(0.2);
    EXPECT_EQ(t->tilesID, TilesID::NORMAL_BLOCK);
    EXPECT_EQ(t->currentColor, BlockColorID::RED);
    EXPECT_FALSE(iconRef);
}

// Repeats the deal with five seeds, since the limits on template and turns must hold for whatever
// the random choice gives.
TEST_F(BoardTest, FreshGameDealsOpeningPiecesIntoTheSlots) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Open(false, 540, 960, seed);
        ASSERT_EQ(gm->currentBlockList.size(), 3u);
        for (int s = 0; s < 3; ++s) {
            TetrisBlock* p = Piece(s);
            ASSERT_NE(p, nullptr);
            EXPECT_LE(p->templateIndex, 1);
            EXPECT_LE(p->quarterTurns, 1);
            EXPECT_EQ(p->spawnPosNumber, s);
            EXPECT_EQ(p->transform().position(), gm->blockSpawnLocation[size_t(s)]);
            EXPECT_EQ(p->Cell(0)->getComponent<engine::SpriteRenderer>()->sprite,
                      gm->listBlockColor[size_t(p->originColor)]);
        }
        // The count is 3 on every pass, so opening a new board must start it afresh; a running
        // total would reach 6 on the second seed.
        EXPECT_EQ(gm->totalTetrisSpawn, 3);
    }
}

// Every template and every turn: the offsets describe the cells where they really are,
// child 0 at the origin; the tutorial shapes are where it expects them.
TEST_F(BoardTest, CatalogueOffsetsMatchTheCellPositions) {
    Open();
    ASSERT_EQ(gm->listTetrisBlock.size(), size_t(Puzzle::Block::GameManager::TOTAL_CLASSIC_BLOCK_NUMBER));
    for (size_t t = 0; t < gm->listTetrisBlock.size(); ++t) {
        engine::GameObject* g = W().instantiate(gm->listTetrisBlock[t], nullptr);
        auto* piece = g->getComponent<TetrisBlock>();
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE("template " + std::to_string(t) + " turn " + std::to_string(turn));
            // Taken again after each turn. The first cell must stay exactly on the piece's own
            // position, which makes it the pivot of the rotation.
            engine::Vec2 origin = piece->Cell(0)->transform().position();
            EXPECT_EQ(origin, g->transform().position());
            // World distance of one cell step at the piece's current scale. Dividing by it turns
            // positions into whole cell offsets, which can be compared with positionX and
            // positionY.
            float unit = scenes::kCellSpacing * g->transform().lossyScale().x;
            std::set<std::pair<int, int>> seen;
            for (int i = 0; i < piece->CellCount(); ++i) {
                engine::GameObject* cell = piece->Cell(i);
                auto* b = cell->getComponent<BlockTetris>();
                engine::Vec2 d = (cell->transform().position() - origin) / unit;
                EXPECT_NEAR(d.x, float(b->positionX), 1e-3f);
                EXPECT_NEAR(d.y, float(b->positionY), 1e-3f);
                EXPECT_NEAR(cell->transform().rotation(), 0.f, 1e-3f);  // sprites stay upright
                seen.insert({b->positionX, b->positionY});
            }
            // Two cells with the same offset would collapse into one set entry, so equal counts
            // prove that no cells overlap.
            EXPECT_EQ(int(seen.size()), piece->CellCount());
            auto* b0 = piece->Cell(0)->getComponent<BlockTetris>();
            EXPECT_EQ(b0->positionX, 0);
            EXPECT_EQ(b0->positionY, 0);
            // Turning comes after the checks, so pass 0 sees the piece as instantiated and passes
            // 1 to 3 see it after one to three turns.
            piece->TurnClockwise();
        }
        W().destroy(g);
    }
    // The 2 x 2 square for the tutorial's hole, and a piece around its own centre cell.
    const auto& shapes = scenes::PieceCatalogue();
    EXPECT_EQ(shapes[5].cells, (scenes::CellOffsets{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(shapes[8].cells.size(), 5u);
    EXPECT_EQ(shapes[0].cells.size(), 1u);
}

}  // namespace board_test
