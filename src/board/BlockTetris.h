#pragma once
#include "platform/GameObject.h"

/// One cell of a piece: its offset in board cells from the piece's anchor (child 0).
class BlockTetris : public engine::Component {
public:
    int positionX = 0;
    int positionY = 0;

    int GetPositionX() const { return positionX; }
    int GetPositionY() const { return positionY; }
    /// A quarter turn clockwise: (x, y) -> (y, -x).
    void RotateBlock();
    /// A sixth turn on the hexagonal board: (x, y) -> (x + y, -x).
    void RotateBlockHive();
};
