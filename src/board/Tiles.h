#pragma once
// One board cell of either board. Child 0 is the block child (the block sprite, hidden
// while the cell is empty); child 1 exists only while an item sits on the cell.
#include <string>
#include <vector>

#include "definitions/Definitions.h"
#include "platform/GameObject.h"

namespace engine {
class SpriteRenderer;
class Animation;
}  // namespace engine

namespace Puzzle::Game::Tiles {

class Tiles : public engine::Component {
public:
    using TilesID = Puzzle::Game::Definition::TilesID;
    using BlockColorID = Puzzle::Game::Definition::BlockColorID;

    TilesID tilesID = TilesID::EMPTY;
    BlockColorID currentColor = BlockColorID::BLUE;
    BlockColorID secondColor = BlockColorID::BLUE;
    int positionX = 0, positionY = 0;
    int lavaStoneHp = 0;
    int bombTurnToDestroy = 0;
    int timeCountDown = 30;
    int bellIndex = 0, bombIndex = 0;
    int currentIndexTile = 0;

    // Set by the scene.
    std::vector<std::string> lavaStoneStatus{"rock_1", "rock_2"};
    std::vector<std::string> lavaStoneHiveStatus{"hex/rock_1", "hex/rock_2"};
    std::string bombMineSprite = "bomb";
    /// The countdown badge of a time or bomb item.
    engine::Ref<engine::GameObject> countDownPopUpText;

    void GenerateBlock(TilesID _tilesID, BlockColorID _colorID);
    void SetNormalBlock(BlockColorID _colorID);
    void SetUpLavaStone();
    void SetUpLavaStoneHiveMode();
    void DecreaseLavaStoneLife();
    void DecreaseLavaStoneLifeHiveMode();
    void ResetBreakEffectLava();
    void ResetBreakEffectLavaHiveMode();
    void SetUpBombTile();
    void DecreaseTurnDestroy() { --bombTurnToDestroy; }
    void SetUpTimeTile();
    void StopCountDownTime();

    void SetPosition(int x, int y) { positionX = x; positionY = y; }
    void SetTitlesID(TilesID id) { tilesID = id; }
    void SetCurrentColor(BlockColorID c) { currentColor = c; }
    void SetSecondColor(BlockColorID c) { secondColor = c; }
    void SetBellINdex(int i) { bellIndex = i; }
    void SetBombIndex(int i) { bombIndex = i; }
    void SetIndexTile(int i) { currentIndexTile = i; }
    void SetCountDownObject(engine::GameObject* o) { countDownPopUpText = o; }
    void SwitchBackFromBellToSecondColor() { currentColor = secondColor; }

    TilesID GetTilesID() const { return tilesID; }
    int GetPositionX() const { return positionX; }
    int GetPositionY() const { return positionY; }
    BlockColorID GetCurrentColor() const { return currentColor; }
    BlockColorID GetSecondColor() const { return secondColor; }
    int GetHPLava() const { return lavaStoneHp; }
    int GetCurrentTime() const { return timeCountDown; }
    int GetBellIndex() const { return bellIndex; }
    int GetBombIndex() const { return bombIndex; }
    int GetIndexTile() const { return currentIndexTile; }

    /// Child 0, or null before the board has given the cell one.
    engine::GameObject* BlockChild() const;
    engine::SpriteRenderer* BlockRenderer() const;
    engine::Animation* BlockAnimation() const;
    /// The cell's own background sprite (tinted red by a magic preview).
    engine::SpriteRenderer* CellRenderer() const;
    /// Block child shown: the cell counts as filled for line detection.
    bool IsBlockShown() const;
    void ShowBlock(bool shown);
    void SetBlockSprite(const std::string& sprite);
    /// Destroys child 1 (the item icon) when there is one.
    void DestroyItemChild();

private:
    engine::Task TimeCountDownSequence();
    engine::SequenceHandle timeCountDownHandle_;
};

}  // namespace Puzzle::Game::Tiles
