#pragma once
// The sprite families, each drawn by its own file; see Art.h.
#include <vector>

#include "platform/Audio.h"
#include "scenes/art/Paint.h"

namespace scenes::art {

/// The seven block colours in BlockColorID order (cyan, deep blue, green, orange, red,
/// violet, yellow), then lava brown.
const paint::Col& BlockColour(int index);

void DrawBlocks(int px);   // square blocks, break variants, shards, board pieces
void DrawHive(int px);     // hexagon blocks
void DrawItems(int px);    // items laid over cells and flying effects
void DrawIcons(int px);    // UI icons
void DrawUi(int px);       // buttons, bars, panels, banner, logo

std::vector<engine::AudioClip> MakeEffects();
std::vector<engine::AudioClip> MakeMusic();

}  // namespace scenes::art

namespace scenes::art {
// Symbols shared by blocks, items and icons; `size` is the symbol height in units.
void DrawHeartSymbol(paint::Canvas& cv, float cx, float cy, float size);
void DrawBellSymbol(paint::Canvas& cv, float cx, float cy, float size);
void DrawClockSymbol(paint::Canvas& cv, float cx, float cy, float size);
/// Registers a finished canvas.
void Register(const paint::Canvas& cv, const std::string& name, float pixelsPerUnit);
}  // namespace scenes::art
