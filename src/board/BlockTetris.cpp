/*
 * Turns a cell's offset in place, saving the old x because the new y needs it.
 */
#include "board/BlockTetris.h"

void BlockTetris::RotateBlock() {
    int x = positionX;
    positionX = positionY;
    positionY = -x;
}

// Six turns come full circle: (1, 0), (1, -1), (0, -1), (-1, 0), (-1, 1), (0, 1), then (1, 0)
// again.
void BlockTetris::RotateBlockHive() {
    int x = positionX;
    positionX = positionX + positionY;
    positionY = -x;
}
