// The end of a game: fit search, revive, best score, restart and leaving.
#include "board/GameManager.h"

namespace Puzzle::Block::GameManager {

void GameManager::CheckIfLose() {}
void GameManager::CheckTetrisAvailable() {}
void GameManager::CheckTetrisAvailableRotate() {}

}  // namespace Puzzle::Block::GameManager
