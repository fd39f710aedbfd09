// The end-of-game pop-ups of the square board: revive, game over, new record.
#include "platform/World.h"
#include "scenes/GamePlaySceneLayout.h"

namespace scenes::gameplay {

void RegisterGamePlayPopUpTemplates() {}

}  // namespace scenes::gameplay
