// Level goals and progression.
#include "board/GameManager.h"

using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::TilesID;

namespace Puzzle::Block::GameManager {

void GameManager::SetUpLevelTarget() {}
void GameManager::SetUpLavaOrBlockOnMap() {}
void GameManager::UpdateTargetAmountWhenDestroy(Achivement, BlockColorID) {}
void GameManager::CheckVictoryOnly() {}
void GameManager::CheckVictoryWinLevelMode() {}
void GameManager::MoveObjectToPosHeartBell(TilesID, engine::Vec2) {}

}  // namespace Puzzle::Block::GameManager
