/*
 * Prepares the current world: sprites are generated once per process, sounds only when the click
 * clip is missing, and scenes and templates are registered on every call.
 */
#include "platform/Audio.h"
#include "platform/World.h"
#include "scenes/GamePlayScene.h"
#include "scenes/Scenes.h"
#include "scenes/art/Art.h"

namespace scenes {

void Boot() {
    static bool spritesDrawn = false;
    if (!spritesDrawn) {
        art::GenerateSprites(128);
        spritesDrawn = true;
    }
    auto& audio = engine::world().audio();
    // This one clip stands for the whole generated set.
    if (!audio.clip("BUTTON_CLICK"))
        for (auto& clip : art::GenerateSounds()) audio.registerClip(std::move(clip));
    RegisterMainMenuScene();
    RegisterHudTemplates();
    RegisterGamePlayScene();
}

}  // namespace scenes
