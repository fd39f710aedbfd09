#pragma once
// An offered piece: a collision box that takes the pointer, and one child per cell
// (a sprite and a BlockTetris offset). Child 0 sits at the piece's origin, offset (0, 0).
#include <string>
#include <vector>

#include "definitions/Definitions.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace Puzzle::Game::Tiles {
class Tiles;
}

namespace Puzzle::Block::TertrisBlock {

class TetrisBlock : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public engine::IPointerUpHandler {
public:
    using Tiles = Puzzle::Game::Tiles::Tiles;
    using BlockColorID = Puzzle::Game::Definition::BlockColorID;

    int spawnPosNumber = 0;
    engine::Vec2 spawnPosVector;
    float movingSpeed = 18.f;
    bool isPlaced = false;
    bool isBeingHeld = false;
    float currentPositionX = 0, currentPositionY = 0;
    float colliderY = 0;
    bool isThisMagicBlock = false;
    int totalEmpty = 0;
    /// Target i lies under child i.
    std::vector<Tiles*> listTilesToPlace;
    std::vector<int> listRowToCheck, listColumnToCheck;
    BlockColorID originColor = BlockColorID::BLUE;
    bool isDrag = false;
    std::vector<engine::Ref<engine::GameObject>> listMagicFX;
    /// Set by the scene.
    std::string magicBlockSprite = "magic_";
    std::string magicFxPrefab = "MagicSparkle";
    Tiles* magicPreviewAnchor = nullptr;

    /// Which catalogue entry the piece was made from (-1 for a hand-made piece).
    int templateIndex = -1;
    /// Quarter turns clockwise applied since creation, 0..3.
    int quarterTurns = 0;

    void SetUpTetrisBlock(const std::string& sprite, int slot, engine::Vec2 slotPosition);
    void SetSpawnPos(int slot) { spawnPosNumber = slot; }
    void SetNewPosSpawn(engine::Vec2 position) { spawnPosVector = position; }
    void SetOriginColor(BlockColorID color) { originColor = color; }
    bool GetBoolBlockMagic() const { return isThisMagicBlock; }
    void MoveToSpawn();
    void RotateBlockZasis();
    /// A quarter turn clockwise of the whole piece; the cell sprites stay upright.
    void TurnClockwise();
    void SetScale(float x);
    void SetScaleChildren(float x);
    void SetThisBlockMagic();
    void ClearMagicBlockFx();

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnApplicationPause(bool paused) override;

    void TetrisBlockUpdate(engine::PointerEventData& e);
    void CheckPlaceTetris();
    void CheckPlaceTetrisMagicBlock();
    void SetColor(const std::string& spriteName, Tiles* tile);

    void ResetToOriginPosition();
    void BackToSpawnPosFromMouse();

    /// Number of cells (the child count).
    int CellCount() const;
    engine::GameObject* Cell(int i) const;
    /// "UI" order 3 while lifted, "Gameplay" order 2 in the slot.
    void SetCellSorting(const std::string& layer, int order);
    bool IsGliding() const;

private:
    void Lift(engine::PointerEventData& e, bool turnOffSkills);
    void ReturnToSlot();
    /// Hides the 40 % preview, forgets the targets and undoes the line preview.
    void EndNormalPreview();
    void EndMagicPreview();
    void PutBackWithoutGlide();
    engine::Task MoveToSpawnPos();
    engine::SequenceHandle glide_;
};

}  // namespace Puzzle::Block::TertrisBlock
