#include "scenes/art/Parts.h"
namespace scenes::art {
std::vector<engine::AudioClip> MakeEffects() { return {}; }
std::vector<engine::AudioClip> MakeMusic() { return {}; }
}
