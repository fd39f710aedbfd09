#pragma once
#include <string>

namespace scenes {

/// Scene names as the menu loads them.
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kGamePlay = "GamePlay";
inline constexpr const char* kHiveMode = "HiveMode";

/// Draws the sprites, synthesises the sounds and registers every scene and template
/// with the current world. Call once per world before loading a scene.
void Boot();

void RegisterMainMenuScene();
/// The score label ("ScorePopUp") and the cheer banner ("PopUpCheer").
void RegisterHudTemplates();

}  // namespace scenes
