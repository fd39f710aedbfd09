// Dragging, placing, previewing, clearing and scoring with real pointer events.
#include <cmath>
#include <functional>
#include <set>

#include "BoardFixture.h"
#include "platform/World.h"

namespace board_test {

namespace {
// Template indices in the piece catalogue. The drops below rely on where child 0 sits: the line
// has it in the middle, so over column 4 it covers 3, 4 and 5, while the five-cell corner has it
// at the bend.
constexpr int kLine3 = 2, kT4 = 6, kBigCorner5 = 11;

bool Occupied(Tiles* t) { return t->tilesID != TilesID::EMPTY; }
}  // namespace

// A drop is taken only when every cell of the piece lands on a free cell; otherwise the
// board stays as it was and the piece glides back with the refusal sound.
TEST_F(BoardTest, PlacesOnlyOnFreeCells) {
    // Each case drops the three-cell line with its middle cell over (col, row). In the edge case
    // that asks for columns 8, 9 and 10, and the board ends at 9.
    struct DropCase {
        const char* name;
        std::function<void(BoardTest&)> setUp;
        int col, row;
        bool placed;
    };
    const DropCase cases[] = {
        {"free", [](BoardTest&) {}, 4, 4, true},
        {"occupied", [](BoardTest& t) { t.Fill(5, 4); }, 4, 4, false},
        {"lava", [](BoardTest& t) { t.Tile(3, 4)->SetUpLavaStone(); }, 4, 4, false},
        {"item cell", [](BoardTest& t) { t.Tile(5, 4)->tilesID = TilesID::TIME; }, 4, 4, false},
        {"over the edge", [](BoardTest&) {}, 9, 4, false},
    };
    for (const DropCase& dc : cases) {
        SCOPED_TRACE(dc.name);
        Open();
        dc.setUp(*this);
        // Snapshot taken column by column; the comparison after a refused drop walks the cells in
        // the same order with k.
        std::vector<TilesID> before;
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r) before.push_back(Tile(c, r)->tilesID);
        TetrisBlock* piece = Offer(0, kLine3, int(BlockColorID::RED));
        // The reference turns false once the piece is destroyed. The raw pointer does not, so it
        // may be used only in the branch where the drop was refused.
        engine::Ref<TetrisBlock> ref(piece);
        // Reading the sounds also empties the list, so the next read holds only what the drag
        // played.
        Sounds();
        Drag(0, dc.col, dc.row);
        std::vector<std::string> sounds = Sounds();
        if (dc.placed) {
            EXPECT_FALSE(ref);  // a placed piece is gone
            for (int c : {3, 4, 5}) {
                EXPECT_EQ(Tile(c, 4)->tilesID, TilesID::NORMAL_BLOCK);
                EXPECT_EQ(Tile(c, 4)->currentColor, BlockColorID::RED);
                // Full white shows that the see-through tint of the preview, alpha 0.4, is gone
                // once the cell is really filled.
                EXPECT_EQ(Tile(c, 4)->BlockRenderer()->color, engine::Color::white());
            }
            EXPECT_EQ(gm->scoreCount, 3);
            EXPECT_TRUE(Has(sounds, "PLACE_BLOCK"));
        } else {
            ASSERT_TRUE(ref);
            size_t k = 0;
            for (int c = 0; c < 10; ++c)
                for (int r = 0; r < 10; ++r) EXPECT_EQ(Tile(c, r)->tilesID, before[k++]);
            // A refused drop must not leave a preview block showing on a cell that is still free.
            for (int c = 0; c < 10; ++c)
                for (int r = 0; r < 10; ++r)
                    if (!Occupied(Tile(c, r))) {
                        EXPECT_FALSE(Tile(c, r)->IsBlockShown());
                    }
            EXPECT_TRUE(Has(sounds, "CANT_PLACE_BLOCK"));
            EXPECT_EQ(gm->scoreCount, 0);
            // The refusal sound comes at once but the piece glides home, so its position and
            // resting scale of 0.37 are read only after it has arrived.
            Settle();
            EXPECT_EQ(piece->transform().position(), gm->blockSpawnLocation[0]);
            EXPECT_FLOAT_EQ(piece->transform().localScale.x, 0.37f);
            EXPECT_FALSE(piece->isBeingHeld);
        }
    }
}

TEST_F(BoardTest, HeldPieceShowsWhereItLandsAndWhichLineItCompletes) {
    Open();
    // Leaves columns 0 to 2 of the row open, exactly the three cells the line covers with its
    // middle over column 1.
    FillRow(0, 3, 9);
    TetrisBlock* piece = Offer(0, kLine3, int(BlockColorID::VIOLET));
    Hold(0, 1, 0);
    // While the piece is held, isPlaced means only that it would fit here. The tiles under it show
    // a faint block but keep the id EMPTY until the release.
    ASSERT_TRUE(piece->isPlaced);
    for (int c = 0; c < 3; ++c) {
        Tiles* t = Tile(c, 0);
        EXPECT_TRUE(t->IsBlockShown());
        EXPECT_EQ(t->tilesID, TilesID::EMPTY);
        EXPECT_FLOAT_EQ(t->BlockRenderer()->color.a, 0.4f);
    }
    // The whole row must take the look of the held piece's colour, including the seven cells that
    // were filled with green.
    auto showsBreakLook = [&] {
        for (int c = 0; c < 10; ++c) {
            Tiles* t = Tile(c, 0);
            if (t->BlockRenderer()->sprite != "break_violet_" || !t->BlockAnimation()->isPlaying("Break")) return false;
        }
        return true;
    };
    EXPECT_TRUE(showsBreakLook());
    EXPECT_EQ(gm->tilesToDestroy.size(), 10u);

    // Wiggling inside the same anchor cell keeps the preview and its pulse running.
    float maxPulse = 1.f;
    for (int i = 0; i < 30; ++i) {
        // The sideways moves cancel every two frames, while the other axis gains 2 pixels every
        // three frames, 20 in all. That drift must still leave Tile(1, 0) as the anchor.
        pointer += engine::Vec2{i % 2 ? 3.f : -3.f, i % 3 ? 2.f : -2.f};
        W().input().pointerMove(pointer);
        Step();
        ASSERT_TRUE(showsBreakLook()) << "frame " << i;
        ASSERT_EQ(gm->previousObject, Tile(1, 0));
        // The pulse swings, so a single frame could catch it near its rest size; the largest scale
        // over the 30 frames proves that it runs.
        maxPulse = std::max(maxPulse, Tile(7, 0)->BlockChild()->transform().localScale.x);
    }
    EXPECT_GT(maxPulse, 1.03f);

    // One cell further right the piece meets a filled cell: the preview goes at once.
    MoveTo(piece, 2, 0, 1);
    EXPECT_FALSE(piece->isPlaced);
    // The filled cells must get their own green sprite back and stop pulsing, or the break look
    // would stay on a row that is not being cleared.
    for (int c = 3; c < 10; ++c) {
        EXPECT_EQ(Tile(c, 0)->BlockRenderer()->sprite, "green_");
        EXPECT_FALSE(Tile(c, 0)->BlockAnimation()->isPlaying());
    }
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(Tile(c, 0)->IsBlockShown());
    // Over open board it previews again, completing nothing.
    MoveTo(piece, 4, 5);
    EXPECT_TRUE(piece->isPlaced);
    EXPECT_TRUE(gm->tilesToDestroy.empty());
    for (int c = 3; c < 6; ++c) EXPECT_EQ(Tile(c, 5)->BlockRenderer()->sprite, "violet_");
    Release();
}

// The score of one placement: cells, line bonus, hearts, broken lava stones.
TEST_F(BoardTest, ScoresPlacementsAndLines) {
    // Each cell scores 1, one line adds 10, two lines at once add 25 and a heart adds 5. So the
    // line piece gives 3 + 10 = 13, or 18 with a heart, and the corner gives 5 + 25 = 30.
    struct ScoreCase {
        const char* name;
        std::function<void(BoardTest&)> setUp;
        int templateIndex;
        int col, row;
        int score;
        std::string label;
        std::vector<Annoucement> cheers;
        int energy;
        const char* sound;
    };
    const ScoreCase cases[] = {
        {"4 cells, no line", [](BoardTest&) {}, kT4, 4, 4, 4, "+4", {}, 0, "PLACE_BLOCK"},
        {"3 cells, one row", [](BoardTest& t) { t.FillRow(0, 3, 9); }, kLine3, 1, 0, 13, "+13", {}, 0,
         "DESTROY_LINE_BLOCK"},
        {"5 cells, a row and a column",
         [](BoardTest& t) {
             // Row 0 and column 0 are both filled from 3 to 9. The corner piece supplies the
             // shared cell (0, 0) and two more in each direction, which completes both lines with
             // one drop.
             t.FillRow(0, 3, 9);
             t.FillColumn(0, 3, 9);
         },
         kBigCorner5, 0, 0, 30, "+30", {Annoucement::NICE}, 5, "FANTASTIC_SOUND"},
        {"heart in the row",
         [](BoardTest& t) {
             t.FillRow(0, 3, 9);
             Tiles* h = t.Tile(6, 0);
             h->tilesID = TilesID::HEART;
             h->currentColor = BlockColorID::HEART;
             h->SetBlockSprite("heart_");
         },
         kLine3, 1, 0, 18, "+18", {}, 0, "DESTROY_LINE_BLOCK"},
    };
    for (const ScoreCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        Open();
        sc.setUp(*this);
        Offer(0, sc.templateIndex, int(BlockColorID::ORANGE));
        Sounds();
        Drag(0, sc.col, sc.row);
        EXPECT_EQ(gm->scoreCount, sc.score);
        // Labels and cheers are read right after the drop, before Settle, because the helpers
        // report only what is on screen at that moment.
        std::vector<std::string> labels = ScoreLabels();
        EXPECT_TRUE(Has(labels, sc.label)) << (labels.empty() ? "no label" : labels.front());
        EXPECT_EQ(Cheers(), sc.cheers);
        int energy = 0;
        for (int e : gm->energyCount) energy += e;
        EXPECT_EQ(energy, sc.energy);
        EXPECT_TRUE(Has(Sounds(), sc.sound));
        // Only the cases that clear a line score above 4, and each of them clears row 0, so the
        // whole row must be empty again.
        if (sc.score > 4) {
            for (int c = 0; c < 10; ++c) EXPECT_EQ(Tile(c, 0)->tilesID, TilesID::EMPTY);
        }
        Settle();
    }
}

// A cleared cell is handled once per line it is in: a stone at the crossing of a full
// row and a full column loses both hit points; a stone in one line only cracks.
TEST_F(BoardTest, LavaStonesLoseAHitPointPerClearedLine) {
    // The stone sits at (0, 0), where row 0 meets column 0. The scores add 4 cells, 10 for one
    // line or 25 for two, and 10 if the stone breaks: 14, 24 and 39.
    struct LavaCase {
        const char* name;
        bool column;  // the column through the stone is cleared too
        int hp;
        TilesID after;
        int score;
    };
    const LavaCase cases[] = {
        {"row only, intact stone", false, 2, TilesID::LAVA_STONE, 4 + 10},
        {"row only, cracked stone", false, 1, TilesID::EMPTY, 4 + 10 + 10},
        {"row and column", true, 2, TilesID::EMPTY, 4 + 25 + 10},
    };
    for (const LavaCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        Open();
        Tiles* stone = Tile(0, 0);
        stone->SetUpLavaStone();
        // Starts the stone with one hit point left, so a single cleared line is enough to remove
        // it.
        if (lc.hp == 1) stone->DecreaseLavaStoneLife();
        FillRow(0, 3, 9);
        if (lc.column) FillColumn(0, 3, 9);
        else FillColumn(0, 3, 4);
        // Child 0 over (1, 0); the other cells over (2, 0), (0, 1) and (0, 2).
        OfferShape(0, {{0, 0}, {1, 0}, {-1, 1}, {-1, 2}}, int(BlockColorID::BLUE));
        Drag(0, 1, 0);
        EXPECT_EQ(stone->tilesID, lc.after);
        EXPECT_EQ(stone->IsBlockShown(), lc.after != TilesID::EMPTY);
        // A stone that survives stays on the board as a cracked stone with one hit point, even
        // though the rest of its row was cleared.
        if (lc.after == TilesID::LAVA_STONE) {
            EXPECT_EQ(stone->lavaStoneHp, 1);
            EXPECT_EQ(stone->currentColor, BlockColorID::LAVA_STONE_FIRST_CRACK);
            EXPECT_EQ(stone->BlockRenderer()->sprite, "rock_2");
        } else {
            EXPECT_TRUE(Has(ScoreLabels(), "+10"));
        }
        EXPECT_EQ(gm->scoreCount, lc.score);
        Settle();
    }
}

TEST_F(BoardTest, MarkedCellsBecomeHeartsAndBells) {
    struct MarkCase {
        const char* sprite;
        TilesID kind;
    };
    for (const MarkCase& mc : {MarkCase{"heart_", TilesID::HEART}, MarkCase{"bell_", TilesID::BELL}}) {
        SCOPED_TRACE(mc.sprite);
        Open();
        TetrisBlock* p = Offer(0, kLine3, int(BlockColorID::YELLOW));
        // Only the sprite name of the cell is changed. The drop has to read the tile kind from
        // that name, so renaming these sprites would break the goal marks.
        p->Cell(1)->getComponent<engine::SpriteRenderer>()->sprite = mc.sprite;
        Drag(0, 4, 4);
        Tiles* marked = Tile(3, 4);  // child 1 sits at offset (-1, 0)
        EXPECT_EQ(marked->tilesID, mc.kind);
        EXPECT_EQ(Tile(4, 4)->tilesID, TilesID::NORMAL_BLOCK);
        // A bell takes over the tile, and the colour of the piece that brought it is kept in
        // secondColor.
        if (mc.kind == TilesID::BELL) {
            EXPECT_EQ(marked->secondColor, BlockColorID::YELLOW);
        }
    }
}

TEST_F(BoardTest, UsedSlotSlidesLeftAndANewPieceEntersOnTheRight) {
    Open();
    // The neighbours are caught before the drop, because afterwards the list has moved on and
    // slots 0 and 1 name other pieces.
    engine::Ref<TetrisBlock> second(Piece(1)), third(Piece(2));
    Drag(0, 4, 4);
    ASSERT_EQ(gm->currentBlockList.size(), 3u);
    EXPECT_EQ(Piece(0), second.get());
    EXPECT_EQ(Piece(1), third.get());
    TetrisBlock* fresh = Piece(2);
    EXPECT_EQ(fresh->spawnPosNumber, 2);
    // Checked before Settle, while the new piece is still gliding in from the right towards slot
    // 2.
    EXPECT_GT(fresh->transform().position().x, gm->blockSpawnLocation[2].x);  // still coming in
    Settle();
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Piece(s)->spawnPosNumber, s);
        EXPECT_EQ(Piece(s)->transform().position(), gm->blockSpawnLocation[size_t(s)]);
    }
    EXPECT_EQ(gm->totalTetrisSpawn, 3);
}

// Which templates, colours and turns a new piece can have, by score.
TEST_F(BoardTest, SpawnRulesFollowTheScore) {
    struct SpawnCase {
        int score;
        int templates;  // drawn from [0, templates)
        int turns;      // drawn from [0, turns)
    };
    // The scores sit on the borders: 500 still gives two turns and 501 gives four, while 1000 and
    // 2000 are the first scores that draw from 12 and 16 templates.
    const SpawnCase cases[] = {{0, 7, 2}, {500, 7, 2}, {501, 7, 4}, {999, 7, 4}, {1000, 12, 4}, {2000, 16, 4}};
    for (const SpawnCase& sc : cases) {
        SCOPED_TRACE("score " + std::to_string(sc.score));
        Open();
        // The thresholds a controller starts with; a level replaces them.
        gm->MEDIUM_SCORE = 1000;
        gm->HARD_SCORE = 2000;
        gm->scoreCount = sc.score;
        std::set<int> templates, turns, colors;
        for (int i = 0; i < 400; ++i) {
            // The old piece has to be caught before the spawn, which moves the others one slot
            // down and puts the new piece in slot 2. After that nothing in the list leads to the
            // old one.
            engine::Ref<TetrisBlock> used(Piece(0));
            gm->SpawnNewRandomBlock(0);
            W().destroy(used->gameObject());
            TetrisBlock* p = Piece(2);
            templates.insert(p->templateIndex);
            turns.insert(p->quarterTurns);
            colors.insert(int(p->originColor));
            // A magic piece need not wear the sprite of its colour, so it is left out of this
            // check.
            if (!p->isThisMagicBlock) {
                EXPECT_EQ(p->Cell(0)->getComponent<engine::SpriteRenderer>()->sprite,
                          gm->listBlockColor[size_t(p->originColor)]);
            }
            if (i % 50 == 0) Step();
        }
        // With even draws, the chance that 400 spawns miss a given one of 16 templates is about 6
        // in a million million. Open also fixes the random seed, so a run repeats exactly.
        EXPECT_EQ(*templates.begin(), 0);
        EXPECT_EQ(*templates.rbegin(), sc.templates - 1);
        EXPECT_EQ(int(templates.size()), sc.templates);
        EXPECT_EQ(int(turns.size()), sc.turns);
        EXPECT_EQ(*turns.rbegin(), sc.turns - 1);
        EXPECT_EQ(colors, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
        ASSERT_EQ(gm->currentBlockList.size(), 3u);
    }
}

// Goal marks and magic pieces: only in level mode, only for the goals that are set, and
// never more than two magic pieces outstanding.
TEST_F(BoardTest, GoalMarksAndMagicPiecesByMode) {
    struct MarkCase {
        bool timeMode;
        Achivement one, two;
        bool hearts, bells, magic;
    };
    const MarkCase cases[] = {
        {false, Achivement::HEART, Achivement::BLOCK, true, false, true},
        {false, Achivement::BLOCK, Achivement::BELL, false, true, true},
        {true, Achivement::HEART, Achivement::BELL, false, false, false},
    };
    for (const MarkCase& mc : cases) {
        SCOPED_TRACE(mc.timeMode ? "time" : "level");
        Open(mc.timeMode);
        // The goals are set after Open, so they apply to the pieces spawned in the loop and not to
        // the three dealt at the start.
        gm->achivementTypeOne = mc.one;
        gm->achivementTypeTwo = mc.two;
        int hearts = 0, bells = 0, magic = 0;
        for (int i = 0; i < 400; ++i) {
            engine::Ref<TetrisBlock> used(Piece(0));
            gm->SpawnNewRandomBlock(0);
            W().destroy(used->gameObject());
            TetrisBlock* p = Piece(2);
            if (p->isThisMagicBlock) ++magic;
            for (int k = 0; k < p->CellCount(); ++k) {
                const std::string& s = p->Cell(k)->getComponent<engine::SpriteRenderer>()->sprite;
                hearts += s == "heart_";
                bells += s == "bell_";
            }
            if (i % 50 == 0) Step();
        }
        EXPECT_EQ(hearts > 0, mc.hearts);
        EXPECT_EQ(bells > 0, mc.bells);
        // The loop destroys pieces without placing them, and that does not free a place under the
        // limit. Level mode therefore stops at exactly two magic pieces in 400 spawns, and the
        // counter must agree.
        EXPECT_EQ(magic, mc.magic ? 2 : 0);
        EXPECT_EQ(gm->totalMagicBlock, magic);
    }
}

// The three ways a lifted piece goes straight back to its slot.
TEST_F(BoardTest, PutBacksReturnTheHeldPieceAtOnce) {
    const std::pair<const char*, std::function<void(TetrisBlock*)>> cases[] = {
        {"ResetToOriginPosition", [](TetrisBlock* p) { p->ResetToOriginPosition(); }},
        {"OnApplicationPause", [](TetrisBlock* p) { p->OnApplicationPause(true); }},
        {"BackToSpawnPosFromMouse", [](TetrisBlock* p) { p->BackToSpawnPosFromMouse(); }},
    };
    for (auto& [name, putBack] : cases) {
        SCOPED_TRACE(name);
        Open();
        FillRow(0, 3, 9);
        TetrisBlock* p = Offer(0, kLine3, int(BlockColorID::RED));
        Hold(0, 1, 0);
        ASSERT_TRUE(p->isPlaced);
        // Called while the pointer is still down, so the piece leaves the hand without a release
        // event.
        putBack(p);
        EXPECT_FALSE(p->isBeingHeld);
        EXPECT_FALSE(p->isPlaced);
        EXPECT_TRUE(p->listTilesToPlace.empty());
        EXPECT_EQ(p->transform().position(), gm->blockSpawnLocation[0]);
        // Nothing has settled yet at this point: a direct put-back leaves the scale at 0.45,
        // whereas a piece that glided home rests at 0.37.
        EXPECT_FLOAT_EQ(p->transform().localScale.x, 0.45f);
        EXPECT_FLOAT_EQ(p->Cell(0)->transform().localScale.x, 1.f);
        for (int c = 0; c < 3; ++c) EXPECT_FALSE(Tile(c, 0)->IsBlockShown());
        // The late release belongs to a piece that is no longer held, so it must not fill the
        // cells that were previewed before.
        Release();
        Settle();
        EXPECT_EQ(Tile(1, 0)->tilesID, TilesID::EMPTY);
    }
}

TEST_F(BoardTest, TapLiftsAndReturnsOrTurnsUnderTheRotateSkill) {
    Open();
    TetrisBlock* p = Offer(0, kT4, int(BlockColorID::GREEN));
    Press(0);
    EXPECT_TRUE(p->isBeingHeld);
    // The lifted piece grows to full scale while its cells shrink to 0.85, and it moves to the
    // "UI" sorting layer. The layer goes back to "Gameplay" once the piece has settled in its
    // slot.
    EXPECT_FLOAT_EQ(p->transform().localScale.x, 1.f);
    EXPECT_FLOAT_EQ(p->Cell(0)->transform().localScale.x, 0.85f);
    EXPECT_EQ(p->Cell(0)->getComponent<engine::SpriteRenderer>()->sortingLayer, "UI");
    Release();
    EXPECT_FALSE(p->isBeingHeld);
    EXPECT_TRUE(Has(Sounds(), "CANT_PLACE_BLOCK"));
    Settle();
    EXPECT_EQ(p->Cell(0)->getComponent<engine::SpriteRenderer>()->sortingLayer, "Gameplay");

    // With the rotate skill on, the press no longer lifts the piece; the release turns it a
    // quarter clockwise. Offer left it at 0 turns, so exactly 1 is expected.
    gm->isRotatingBlock = true;
    Press(0);
    EXPECT_FALSE(p->isBeingHeld);
    Release();
    EXPECT_EQ(p->quarterTurns, 1);
    EXPECT_TRUE(gm->isUsedRotateSkill);
    EXPECT_TRUE(Has(Sounds(), "ROTATE_SKILL"));
    EXPECT_EQ(p->Cell(1)->getComponent<BlockTetris>()->positionX, 0);  // (-1, 0) -> (0, 1)
    EXPECT_EQ(p->Cell(1)->getComponent<BlockTetris>()->positionY, 1);
}

}  // namespace board_test
