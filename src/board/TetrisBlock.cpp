/*
 * Runs a piece from its slot to the board: it glides in, is lifted and dragged, shows a preview on
 * the cells below, and on release is placed or sent back. Pointer events lead through Lift and
 * TetrisBlockUpdate to one of two checks, for normal or magic pieces, and OnPointerUp acts on what
 * the last check left. That result is listTilesToPlace together with isPlaced, which means that a
 * valid preview is showing, not that the piece has been put down. A normal preview changes how
 * tiles look and their currentColor, while their tilesID stays EMPTY until release.
 */
#include "board/TetrisBlock.h"

#include <algorithm>
#include <cmath>

#include "board/BlockTetris.h"
#include "board/GameManager.h"
#include "board/Tiles.h"
#include "gameplay_ui/GameplayUI.h"
#include "platform/Animation.h"
#include "platform/ObjectPool.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "shell/MusicManager.h"

using Puzzle::Block::GameUIManager::GameplayUI;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::SoundEffect;
using Puzzle::Game::Definition::TilesID;
using Puzzle::Game::Tiles::Tiles;

namespace Puzzle::Block::TertrisBlock {

using GameManager = Puzzle::Block::GameManager::GameManager;

namespace {
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kPreview{1, 1, 1, 0.4f};
const engine::Color kMagicTarget{1, 0, 0, 1};

// With a second finger down, presses and drags are ignored, so the piece does not jump between two
// pointers.
bool ExactlyOneTouch() { return engine::world().input().touchCount() == 1; }

// The board cell under a world point: a ray cast against the "Board" layer that only
// counts objects tagged "Tiles". `hit` tells whether anything was there at all.
Tiles* CastForTile(engine::Vec2 point, bool& hit) {
    static const int boardMask = 1 << engine::Physics::nameToLayer("Board");
    engine::RaycastHit2D h = engine::world().physics().raycast(point, boardMask);
    hit = bool(h);
    if (!h) return nullptr;
    engine::GameObject* g = h.gameObject();
    // Null with hit set means that something other than a tile lies there. CheckPlaceTetris takes
    // that as blocked, whereas a ray that meets nothing is skipped and leaves its list short.
    if (g->tag != "Tiles") return nullptr;
    return g->getComponent<Tiles>();
}

void SetBlockColor(Tiles* t, engine::Color c) {
    if (auto* r = t->BlockRenderer()) r->color = c;
}
}  // namespace

// Each direct child counts as a cell. Anything else parented to the piece itself would upset the
// size checks in both placement methods, which is why the magic effects hang under the cells.
int TetrisBlock::CellCount() const { return gameObject()->transform().childCount(); }

engine::GameObject* TetrisBlock::Cell(int i) const {
    engine::Transform* t = gameObject()->transform().getChild(i);
    return t ? t->gameObject() : nullptr;
}

// The layer name also decides the shadow: "UI" turns it on and any other name turns it off. It is
// drawn one step below its cell, so a lifted piece at order 3 has its shadow at 2.
void TetrisBlock::SetCellSorting(const std::string& layer, int order) {
    const bool lifted = layer == "UI";
    for (int i = 0; i < CellCount(); ++i) {
        engine::GameObject* cell = Cell(i);
        if (auto* sr = cell->getComponent<engine::SpriteRenderer>()) {
            sr->sortingLayer = layer;
            sr->sortingOrder = order;
        }
        // The soft shadow under a lifted piece.
        if (engine::GameObject* shadow = cell->find("Shadow")) {
            shadow->setActive(lifted);
            if (auto* sr = shadow->getComponent<engine::SpriteRenderer>()) {
                sr->sortingLayer = layer;
                sr->sortingOrder = order - 1;
            }
        }
    }
}

void TetrisBlock::SetUpTetrisBlock(const std::string& sprite, int slot, engine::Vec2 slotPosition) {
    for (int i = 0; i < CellCount(); ++i)
        if (auto* sr = Cell(i)->getComponent<engine::SpriteRenderer>()) sr->sprite = sprite;
    spawnPosNumber = slot;
    spawnPosVector = slotPosition;
    isBeingHeld = false;
    listTilesToPlace.clear();
    listRowToCheck.clear();
    listColumnToCheck.clear();

    // Turns the piece by a random number of quarter turns, drawn from a narrower range while the
    // score is 500 or less.
    int q = Random::Range(0, 4);
    GameManager* gm = GameManager::Instance;
    if (gm && gm->scoreCount <= 500) q = Random::Range(0, 2);
    for (int i = 0; i < q; ++i) TurnClockwise();
    SetCellSorting("Gameplay", 2);
    // Comes last because the glide reads spawnPosVector and isBeingHeld, both set above.
    MoveToSpawn();
}

void TetrisBlock::TurnClockwise() {
    transform().localRotation -= 90.f;
    RotateBlockZasis();
    // Turning the parent moves the cells around it, and this sets each one's own rotation back to
    // 0 so that its picture stays upright.
    for (int i = 0; i < CellCount(); ++i) Cell(i)->transform().setRotation(0);
    quarterTurns = (quarterTurns + 1) % 4;
}

void TetrisBlock::RotateBlockZasis() {
    for (int i = 0; i < CellCount(); ++i)
        if (auto* b = Cell(i)->getComponent<BlockTetris>()) b->RotateBlock();
}

void TetrisBlock::SetScale(float x) { transform().localScale = {x, x}; }

void TetrisBlock::SetScaleChildren(float x) {
    for (int i = 0; i < CellCount(); ++i) Cell(i)->transform().localScale = {x, x};
}

void TetrisBlock::SetThisBlockMagic() {
    isThisMagicBlock = true;
    engine::World& w = engine::world();
    for (int i = 0; i < CellCount(); ++i) {
        engine::GameObject* cell = Cell(i);
        if (auto* sr = cell->getComponent<engine::SpriteRenderer>()) sr->sprite = magicBlockSprite;
        // Without the effect template the cells still get the magic sprite; they just have no
        // effect.
        if (!w.hasTemplate(magicFxPrefab)) continue;
        if (engine::GameObject* fx = w.pool().take(magicFxPrefab, cell->transform().position(), &cell->transform()))
            listMagicFX.push_back(fx);
    }
}

void TetrisBlock::ClearMagicBlockFx() {
    engine::World& w = engine::world();
    for (auto& ref : listMagicFX)
        if (engine::GameObject* fx = ref.get()) {
            // Detached first, because OnPointerUp destroys the piece right after this and a pooled
            // effect must not go with its parent.
            fx->transform().setParent(nullptr);
            w.pool().giveBack(fx);
        }
    listMagicFX.clear();
}

// ---- glide ----

bool TetrisBlock::IsGliding() const { return engine::world().isSequenceRunning(glide_); }

void TetrisBlock::MoveToSpawn() {
    // Ends an earlier glide so that two coroutines do not move the same piece.
    stopCoroutine(glide_);
    glide_ = startCoroutine(MoveToSpawnPos(), "MoveToSpawnPos");
}

engine::Task TetrisBlock::MoveToSpawnPos() {
    // A piece picked up on its way stops gliding; its release decides where it goes.
    while (!isBeingHeld && transform().position() != spawnPosVector) {
        float step = movingSpeed * engine::world().time().deltaTime;
        transform().setPosition(engine::Vec2::moveTowards(transform().position(), spawnPosVector, step));
        co_await engine::nextFrame();
    }
    if (isBeingHeld) co_return;
    co_await engine::waitForSeconds(0.2);
    // Only the piece in slot 2 asks for the lose check, after it has arrived and waited. A refused
    // drop glides back through here too, so the check then runs again.
    if (spawnPosNumber == 2)
        if (GameManager* gm = GameManager::Instance) gm->CheckIfLose();
}

// ---- pointer ----

void TetrisBlock::Lift(engine::PointerEventData& e, bool turnOffSkills) {
    GameManager* gm = GameManager::Instance;
    isBeingHeld = true;
    // The box's height as it stands on screen, rotation included, in the piece's units.
    if (auto* box = gameObject()->getComponent<engine::Collider2D>()) {
        float rad = transform().rotation() * 3.14159265f / 180.f;
        // A box 3 wide and 1 high gives 1 at 0 degrees and 3 at 90 degrees, so the piece is raised
        // by its height as currently turned.
        colliderY = std::fabs(box->size.y * std::cos(rad)) + std::fabs(box->size.x * std::sin(rad));
    }
    SetScale(gm && gm->isTimeMode ? 1.3f : 1.0f);
    MusicManager::Play(SoundEffect::PICK_BLOCK);
    SetScaleChildren(0.85f);
    engine::Vec2 pointer = e.worldPosition();
    // Puts the piece above the pointer so that the finger does not cover it. The offset below must
    // be taken after this move: with the pointer at y 2 and colliderY 3 the piece goes to 5 and
    // the offset is -3, so dragging to y 4 puts the piece at 7.
    transform().setPosition({transform().position().x, pointer.y + colliderY});
    engine::Vec2 grab = pointer - transform().position();
    currentPositionX = grab.x;
    currentPositionY = grab.y;
    // A lift during the rotate skill passes false, so that dragging the piece does not switch off
    // the skill in use.
    if (turnOffSkills && gm) gm->TurnOffAllSkill();
    // A fresh lift starts a fresh line preview, wherever the last piece was anchored.
    if (gm) gm->ResetPreviousObject();
    SetCellSorting("UI", 3);
}

void TetrisBlock::OnPointerDown(engine::PointerEventData& e) {
    if (!ExactlyOneTouch()) return;
    GameManager* gm = GameManager::Instance;
    // While the rotate skill waits, a press may turn out to be a tap, so lifting is left to
    // OnBeginDrag. Clearing isDrag lets OnPointerUp tell the two apart.
    if (gm && !gm->isRotatingBlock && !gm->isEffectRunning) Lift(e, true);
    isDrag = false;
}

void TetrisBlock::OnBeginDrag(engine::PointerEventData& e) {
    if (!ExactlyOneTouch()) return;
    isDrag = true;
    GameManager* gm = GameManager::Instance;
    if (gm && gm->isRotatingBlock && !gm->isEffectRunning) Lift(e, false);
}

void TetrisBlock::OnDrag(engine::PointerEventData& e) {
    // isBeingHeld is false once a piece has been put back in mid-drag, so the rest of that drag
    // does not move it.
    if (isBeingHeld && ExactlyOneTouch()) TetrisBlockUpdate(e);
}

void TetrisBlock::OnEndDrag(engine::PointerEventData&) {}

// Hiding these blocks removes nothing from the board, since CheckPlaceTetris lists only tiles
// whose tilesID is EMPTY. Resetting the previous object lets the same anchor build its line
// preview again later.
void TetrisBlock::EndNormalPreview() {
    for (Tiles* t : listTilesToPlace) {
        t->ShowBlock(false);
        SetBlockColor(t, kWhite);
    }
    listTilesToPlace.clear();
    isPlaced = false;
    if (GameManager* gm = GameManager::Instance) {
        gm->ResetBreakEffect();
        gm->ResetPreviousObject();
    }
}

// Gives filled tiles back the sprite of their currentColor and empty ones a white background. It
// walks listTilesToPlace and leaves it as it is, so callers must clear the list afterwards, not
// before.
void TetrisBlock::EndMagicPreview() {
    GameManager* gm = GameManager::Instance;
    for (Tiles* t : listTilesToPlace) {
        if (t->tilesID != TilesID::EMPTY) {
            if (auto* a = t->BlockAnimation()) a->stop();
            if (engine::GameObject* b = t->BlockChild()) b->transform().localScale = {1, 1};
            if (gm && size_t(t->currentColor) < gm->listBlockColor.size())
                t->SetBlockSprite(gm->listBlockColor[size_t(t->currentColor)]);
        } else if (auto* bg = t->CellRenderer()) {
            bg->color = kWhite;
        }
    }
}

void TetrisBlock::TetrisBlockUpdate(engine::PointerEventData& e) {
    GameManager* gm = GameManager::Instance;
    engine::Vec2 pointer = e.worldPosition();
    transform().setPosition(pointer - engine::Vec2{currentPositionX, currentPositionY});
    engine::GameObject* first = Cell(0);
    if (!first) return;
    bool hit = false;
    // The first cell decides: over a tile the whole piece is checked, over nothing the preview
    // ends, and over some other board object the preview is left as it stands.
    Tiles* tile = CastForTile(first->transform().position(), hit);
    if (isThisMagicBlock) {
        if (tile) {
            CheckPlaceTetrisMagicBlock();
        } else if (!hit) {
            EndMagicPreview();
            magicPreviewAnchor = nullptr;
            listTilesToPlace.clear();
            isPlaced = false;
        }
        return;
    }
    if (tile) {
        CheckPlaceTetris();
    } else if (!hit) {
        if (isPlaced) EndNormalPreview();
        else if (gm) {
            gm->ResetBreakEffect();
            gm->ResetPreviousObject();
        }
    }
}

void TetrisBlock::CheckPlaceTetris() {
    GameManager* gm = GameManager::Instance;
    const int count = CellCount();
    std::vector<Tiles*> found;
    found.reserve(size_t(count));
    bool blocked = false;
    for (int i = 0; i < count; ++i) {
        bool hit = false;
        Tiles* t = CastForTile(Cell(i)->transform().position(), hit);
        // A cell beyond the board adds no entry. A piece of four with one cell outside ends with
        // three tiles, which the size test below refuses.
        if (!hit) continue;
        if (!t || t->tilesID != TilesID::EMPTY) {
            blocked = true;
            break;
        }
        found.push_back(t);
    }
    // Still over the same cells: the preview stands as it is (no flicker, no restart of
    // the pulse).
    if (isPlaced && !blocked && found == listTilesToPlace) return;

    // The old preview is removed before the new one is drawn. The two may share cells, and hiding
    // them afterwards would erase part of the new one.
    if (isPlaced) {
        for (Tiles* t : listTilesToPlace) {
            t->ShowBlock(false);
            SetBlockColor(t, kWhite);
        }
        isPlaced = false;
    }
    // On refusal the list may hold just some of the cells, so isPlaced, not the list, tells
    // whether the piece can be put down.
    listTilesToPlace = std::move(found);
    if (blocked || int(listTilesToPlace.size()) != count) {
        // Over a filled cell or over the edge: no preview, and no line preview either.
        if (gm) {
            gm->ResetBreakEffect();
            gm->ResetPreviousObject();
        }
        return;
    }

    isPlaced = true;
    for (int i = 0; i < count; ++i) {
        Tiles* t = listTilesToPlace[size_t(i)];
        // Showing the block and setting its color must come before CheckBlockMatchesEffect, which
        // counts shown blocks and reads currentColor.
        t->ShowBlock(true);
        SetBlockColor(t, kPreview);
        std::string sprite;
        if (auto* sr = Cell(i)->getComponent<engine::SpriteRenderer>()) sprite = sr->sprite;
        t->SetBlockSprite(sprite);
        SetColor(engine::spriteDisplayName(sprite), t);
    }
    listColumnToCheck.clear();
    listRowToCheck.clear();
    for (Tiles* t : listTilesToPlace) {
        // Each index goes in once. A piece with two cells in one line would otherwise have that
        // line added twice, raising totalLineDestroy and the score.
        if (std::find(listColumnToCheck.begin(), listColumnToCheck.end(), t->positionY) == listColumnToCheck.end())
            listColumnToCheck.push_back(t->positionY);
        if (std::find(listRowToCheck.begin(), listRowToCheck.end(), t->positionX) == listRowToCheck.end())
            listRowToCheck.push_back(t->positionX);
    }
    if (!gm) return;
    Tiles* anchor = listTilesToPlace.front();
    // Read before the call, which stores anchor in previousObject. For an unchanged anchor the
    // call returns early, so the break sprites overwritten in the loop above have to be put back
    // here.
    const bool sameAnchor = anchor == gm->previousObject;
    // listRowToCheck holds positionX values and goes in as columns, the first board index;
    // listColumnToCheck holds positionY values and goes in as rows. Swapping them to match the
    // names would test the wrong lines.
    gm->CheckBlockMatchesEffect(listRowToCheck, listColumnToCheck, originColor, anchor);
    if (sameAnchor) {
        // The line preview stands; keep the break look on our own cells in it too.
        const size_t breakIndex = size_t(originColor);
        for (Tiles* t : listTilesToPlace)
            if (std::find(gm->tilesToDestroy.begin(), gm->tilesToDestroy.end(), t) != gm->tilesToDestroy.end() &&
                breakIndex < gm->listBlockColorBreak.size()) {
                t->SetBlockSprite(gm->listBlockColorBreak[breakIndex]);
                if (auto* a = t->BlockAnimation()) a->play("Break");
            }
    }
}

// Unlike a normal piece, a magic one may cover filled tiles; they get the break look, and empty
// ones a red background. totalEmpty lets OnPointerUp refuse a drop that would hit nothing.
void TetrisBlock::CheckPlaceTetrisMagicBlock() {
    GameManager* gm = GameManager::Instance;
    bool hit = false;
    Tiles* anchor = CastForTile(Cell(0)->transform().position(), hit);
    if (anchor == magicPreviewAnchor) return;
    magicPreviewAnchor = anchor;
    // Must run before the list is cleared, since it restores the tiles listed there.
    if (isPlaced) EndMagicPreview();
    totalEmpty = 0;
    isPlaced = false;
    listTilesToPlace.clear();

    const int count = CellCount();
    for (int i = 0; i < count; ++i) {
        bool any = false;
        Tiles* t = CastForTile(Cell(i)->transform().position(), any);
        if (!any) continue;
        if (!t) break;
        listTilesToPlace.push_back(t);
        if (t->tilesID == TilesID::EMPTY) ++totalEmpty;
    }
    if (int(listTilesToPlace.size()) != count) {
        // Forgetting the anchor makes the next drag event try again, even over the same tile.
        magicPreviewAnchor = nullptr;
        return;
    }
    isPlaced = true;
    for (Tiles* t : listTilesToPlace) {
        if (t->tilesID != TilesID::EMPTY) {
            if (gm && size_t(t->currentColor) < gm->listBlockColorBreak.size())
                t->SetBlockSprite(gm->listBlockColorBreak[size_t(t->currentColor)]);
            if (auto* a = t->BlockAnimation()) a->play("Break");
        } else if (auto* bg = t->CellRenderer()) {
            bg->color = kMagicTarget;
        }
    }
}

// Names are compared whole, not as prefixes. An unknown name leaves the tile's currentColor as it
// was.
void TetrisBlock::SetColor(const std::string& spriteName, Tiles* tile) {
    static const std::pair<const char*, BlockColorID> table[] = {
        {"blue_", BlockColorID::BLUE},     {"deep blue_", BlockColorID::DEEP_BLUE}, {"green_", BlockColorID::GREEN},
        {"orange_", BlockColorID::ORANGE}, {"red_", BlockColorID::RED},             {"violet_", BlockColorID::VIOLET},
        {"yellow_", BlockColorID::YELLOW}, {"heart_", BlockColorID::HEART},         {"bell_", BlockColorID::BELL},
        {"rock_1", BlockColorID::LAVA_STONE},
    };
    for (auto& [name, color] : table)
        if (spriteName == name) {
            tile->currentColor = color;
            return;
        }
}

// isBeingHeld must already be false, otherwise the glide started here ends at once and the piece
// stays where it was dropped.
void TetrisBlock::ReturnToSlot() {
    SetScale(0.37f);
    SetScaleChildren(1.f);
    MoveToSpawn();
    MusicManager::Play(SoundEffect::CANT_PLACE_BLOCK);
    SetCellSorting("Gameplay", 2);
}

// Ends in one of three ways: a tap turns the piece under the rotate skill, a valid preview is
// carried out and the piece destroyed, or the piece returns to its slot.
void TetrisBlock::OnPointerUp(engine::PointerEventData&) {
    GameManager* gm = GameManager::Instance;
    if (gm && gm->isRotatingBlock && !isDrag) {
        // A tap while the rotate skill waits turns the piece.
        TurnClockwise();
        gm->SetIsUsedRotate();
        gm->CheckTetrisAvailableRotate();
        MusicManager::Play(SoundEffect::ROTATE_SKILL);
        return;
    }
    isBeingHeld = false;

    if (isThisMagicBlock) {
        // At least one target must be filled: with four cells over four empty tiles totalEmpty is
        // 4 and the piece goes back.
        if (isPlaced && totalEmpty != CellCount()) {
            ClearMagicBlockFx();
            std::vector<Tiles*> targets = listTilesToPlace;
            int slot = spawnPosNumber;
            if (gm) {
                gm->MagicBlockEffect(targets, slot);
                if (gm->isRotatingBlock) gm->SetIsUsingRotatingBlockDone();
            }
            engine::world().destroy(gameObject());
            return;
        }
        ReturnToSlot();
        for (Tiles* t : listTilesToPlace) {
            if (t->tilesID != TilesID::EMPTY) {
                if (engine::GameObject* b = t->BlockChild()) b->transform().localScale = {1, 1};
                if (auto* a = t->BlockAnimation()) a->stop();
            } else if (auto* bg = t->CellRenderer()) {
                bg->color = kWhite;
            }
        }
        listTilesToPlace.clear();
        magicPreviewAnchor = nullptr;
        isPlaced = false;
        return;
    }

    if (!isPlaced) {
        ReturnToSlot();
        EndNormalPreview();
        return;
    }

    // Placement.
    for (Tiles* t : listTilesToPlace) {
        // The blocks are already shown by the preview, so placing them means making them opaque
        // and giving them a kind. That kind follows from the currentColor that SetColor stored.
        SetBlockColor(t, kWhite);
        t->tilesID = TilesID::NORMAL_BLOCK;
        if (t->currentColor == BlockColorID::HEART) {
            t->tilesID = TilesID::HEART;
        } else if (t->currentColor == BlockColorID::BELL) {
            t->tilesID = TilesID::BELL;
            t->secondColor = originColor;
            if (gm) gm->InstantiateCountDownBell(t);
        } else if (t->currentColor == BlockColorID::LAVA_STONE) {
            t->tilesID = TilesID::LAVA_STONE;
        }
    }
    // Emptied once the tiles are really filled, so that ending a preview later cannot hide them.
    listTilesToPlace.clear();
    isPlaced = false;
    if (gm) {
        // Needs the new tilesID values and the lines found by the last preview, so it runs after
        // the loop above.
        gm->DestroyLine(CellCount(), transform().position(), originColor);
        if (gm->isRotatingBlock) gm->SetIsUsingRotatingBlockDone();
        gm->SpawnNewRandomBlock(spawnPosNumber);
        // DestroyLine adds the cell and item points after its own board update, so the shown score
        // is refreshed here.
        if (GameplayUI* ui = GameplayUI::Instance) ui->UpdateScoreBoard();
        gm->RandomRocketItem();
        if (gm->isTimeMode) gm->RandomTimeItem();
        else gm->RandomBombItem();
    }
    MusicManager::Play(SoundEffect::PLACE_BLOCK);
    engine::world().destroy(gameObject());
}

// ---- put back without a glide ----

void TetrisBlock::PutBackWithoutGlide() {
    isBeingHeld = false;
    stopCoroutine(glide_);
    transform().setPosition(spawnPosVector);
    listTilesToPlace.clear();
    isPlaced = false;
    SetScale(0.45f);
    SetScaleChildren(1.f);
}

void TetrisBlock::ResetToOriginPosition() {
    if (!isBeingHeld) return;
    for (Tiles* t : listTilesToPlace) {
        if (t->tilesID == TilesID::EMPTY)
            if (auto* bg = t->CellRenderer()) bg->color = kWhite;
        // A magic piece lies over real blocks, so hiding them would make them vanish from the
        // board.
        if (!isThisMagicBlock) t->ShowBlock(false);
        SetBlockColor(t, kWhite);
    }
    PutBackWithoutGlide();
    if (GameManager* gm = GameManager::Instance) {
        gm->ResetBreakEffect();
        gm->ResetPreviousObject();
    }
}

void TetrisBlock::OnApplicationPause(bool paused) {
    if (!paused || !isBeingHeld) return;
    // Clears isBeingHeld, so the test above has to come first.
    ResetToOriginPosition();
    SetCellSorting("Gameplay", 2);
    if (GameplayUI* ui = GameplayUI::Instance) ui->PauseButton();
}

void TetrisBlock::BackToSpawnPosFromMouse() {
    if (!isBeingHeld) return;
    for (Tiles* t : listTilesToPlace) {
        t->ShowBlock(false);
        SetBlockColor(t, kWhite);
    }
    // Has to follow the loop, which needs the list that this call empties.
    PutBackWithoutGlide();
    SetCellSorting("Gameplay", 2);
}

}  // namespace Puzzle::Block::TertrisBlock
