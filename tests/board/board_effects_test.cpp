// The shatter playback and the effect-running flag.
#include "BoardFixture.h"
#include "platform/World.h"

namespace board_test {

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

// The flag drops 0.04 s after the designated batch's last cell (0.44 s when a rocket
// batch exists); a playback with no cell ends at once.
TEST_F(BoardTest, EffectFlagClearsAfterTheLastCellOfTheDesignatedBatch) {
    struct FlagCase {
        const char* name;
        std::vector<std::vector<int>> batches;  // cell indices
        bool rocketBatch;
        double hold;  // from the last cell's burst to the flag dropping
    };
    std::vector<int> column2, row7;
    for (int k = 0; k < 10; ++k) {
        column2.push_back(2 * 10 + k);
        row7.push_back(k * 10 + 7);
    }
    const FlagCase cases[] = {
        {"one line", {column2}, false, 0.04},
        {"two lines at once", {column2, row7}, false, 0.04},
        {"one line and a rocket batch", {column2}, true, 0.44},
        {"nothing to shatter", {{}}, false, 0.0},
    };
    for (const FlagCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        Open();
        gm->ClearMultiParticleList();
        gm->ClearMultiParticleListRocket();
        for (const auto& batch : fc.batches) {
            gm->AddNewListEffect();
            for (int index : batch) {
                gm->indexParticleMultiPlay.back().push_back(index);
                gm->colorToDestroy.back().push_back(BlockColorID::RED);
                gm->statusSprite.back().push_back(TilesID::NORMAL_BLOCK);
            }
        }
        if (fc.rocketBatch) {
            gm->AddNewListEffectRocket();
            gm->rocketIndex = 0;
            gm->AddInformationToShowEffectRocket(55, BlockColorID::BLUE, TilesID::NORMAL_BLOCK, 0);
        }
        gm->ShattertedParticleEffectMultiColorMultiLineSpriteRocket(
            gm->indexParticleMultiPlayRocket, gm->colorToDestroyRocket, gm->statusSpriteRocket);
        gm->ShattertedParticleEffectMultiColorMultiLineSprite(gm->indexParticleMultiPlay, gm->colorToDestroy,
                                                                gm->statusSprite);
        if (fc.batches.front().empty()) {
            EXPECT_FALSE(gm->isEffectRunning);
            EXPECT_FALSE(gm->isNormalEffectRunning);
            continue;
        }
        EXPECT_TRUE(gm->isEffectRunning);
        BrokenEffect* last = gm->particleObjectList[size_t(fc.batches.back().back())];
        double burstAt = -1;
        for (int i = 0; i < 240 && gm->isEffectRunning; ++i) {
            Step();
            if (burstAt < 0 && !last->renderer->enabled) burstAt = W().time().time;
        }
        ASSERT_GE(burstAt, 0);
        ASSERT_FALSE(gm->isEffectRunning);
        double held = W().time().time - burstAt;
        EXPECT_GE(held, fc.hold - 1e-6);
        EXPECT_LT(held, fc.hold + kFrame + 1e-6);
        EXPECT_FALSE(gm->isNormalEffectRunning);
    }
}

// A burst is tinted from the colour table and takes its shard frame from the colour
// index; lava uses the lava tint and frame 7 whatever the piece was.
TEST_F(BoardTest, BurstTakesTheCellsColour) {
    Open();
    struct TintCase {
        BlockColorID color;
        TilesID status;
        int tint;
        float frame;
        const char* sprite;
    };
    const TintCase cases[] = {
        {BlockColorID::ORANGE, TilesID::NORMAL_BLOCK, 3, 3 * 0.0625f, "break_orange_"},
        {BlockColorID::LAVA_STONE, TilesID::LAVA_STONE, 7, 0.4375f, "break_rock_1"},
        {BlockColorID::GREEN, TilesID::HEART, 2, 2 * 0.0625f, "break_heart_"},
        {BlockColorID::VIOLET, TilesID::BELL, 5, 5 * 0.0625f, "break_bell_"},
    };
    BrokenEffect* e = gm->particleObjectList[33];
    for (const TintCase& tc : cases) {
        SCOPED_TRACE(tc.sprite);
        e->SetSpriteNormalModeAndColor(int(tc.color), tc.status);
        EXPECT_TRUE(e->renderer->enabled);
        EXPECT_EQ(e->renderer->sprite, tc.sprite);
        EXPECT_EQ(e->glowModule->startColor, gm->rgbColorCode[size_t(tc.tint)]);
        EXPECT_EQ(e->sparkModule->startColor, gm->rgbColorCode[size_t(tc.tint)]);
        EXPECT_FLOAT_EQ(e->sheetModule->sheetFrame, tc.frame);
        e->onPlayEffect();
        EXPECT_FALSE(e->renderer->enabled);
        EXPECT_TRUE(e->particle->isAlive());
        EXPECT_TRUE(e->sparkModule->isAlive());
        EXPECT_EQ(e->tilesID, TilesID::EMPTY);
        e->OnStopEffect();
        EXPECT_FALSE(e->particle->isAlive());
    }
    EXPECT_EQ(gm->rgbColorCode[0], engine::Color::rgba8(0x3A, 0xFF, 0xFF));
    EXPECT_EQ(gm->rgbColorCode[7], engine::Color::rgba8(0x96, 0x4B, 0x00));
}

// While a clear shatters, pieces cannot be taken; the release still sends the piece
// back with the refusal sound.
TEST_F(BoardTest, PiecesCannotBeTakenWhileAClearPlays) {
    Open();
    FillRow(0, 3, 9);
    Offer(0, 2, int(BlockColorID::RED));
    Drag(0, 1, 0);
    ASSERT_TRUE(gm->isEffectRunning);
    TetrisBlock* other = Piece(0);
    Sounds();
    Press(0);
    EXPECT_FALSE(other->isBeingHeld);
    MoveTo(other, 5, 5);
    Release();
    EXPECT_TRUE(Has(Sounds(), "CANT_PLACE_BLOCK"));
    EXPECT_EQ(Tile(5, 5)->tilesID, TilesID::EMPTY);
    Settle();
    EXPECT_FALSE(gm->isEffectRunning);
    EXPECT_EQ(other->transform().position(), gm->blockSpawnLocation[0]);
    // Afterwards the same piece can be placed again.
    Drag(0, 5, 5);
    EXPECT_NE(Tile(5, 5)->tilesID, TilesID::EMPTY);
}

}  // namespace board_test
