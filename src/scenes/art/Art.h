#pragma once
// Every picture and sound of the game, made in code at start-up (nothing is shipped).
#include <vector>

#include "platform/Audio.h"

namespace scenes::art {

/// Draws every sprite and registers it with engine::Sprites. `px` is the pixel size of
/// one square cell; one-cell sprites are px × px at pixelsPerUnit = px (one world unit).
void GenerateSprites(int px = 128);

/// The 18 effects, named as the SoundEffect members ("PICK_BLOCK", …), and the three
/// music loops "HOME_SCREEN", "IN_GAME", "IN_GAME_HIVE", ready for Audio::registerClip.
std::vector<engine::AudioClip> GenerateSounds();

}  // namespace scenes::art
