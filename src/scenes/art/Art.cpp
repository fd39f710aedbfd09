#include "scenes/art/Art.h"

#include "scenes/art/Parts.h"

namespace scenes::art {

void GenerateSprites(int px) {
    if (px < 16) px = 16;
    DrawBlocks(px);
    DrawHive(px);
    DrawItems(px);
    DrawIcons(px);
    DrawUi(px);
}

std::vector<engine::AudioClip> GenerateSounds() {
    std::vector<engine::AudioClip> clips = MakeEffects();
    for (engine::AudioClip& c : MakeMusic()) clips.push_back(std::move(c));
    return clips;
}

}  // namespace scenes::art
