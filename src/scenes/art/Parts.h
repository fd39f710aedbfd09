#pragma once
// The sprite families, each drawn by its own file; see Art.h.
#include <vector>

#include "platform/Audio.h"
#include "scenes/art/Paint.h"

namespace scenes::art {

/// The seven block colours in BlockColorID order (cyan, deep blue, green, orange, red,
/// violet, yellow), then lava brown.
const paint::Col& BlockColour(int index);

void DrawBlocks(int px, bool brk);  // square blocks (or their break looks)
void DrawBoard(int px);    // magic cell, empty cell, shards, sparks, board backdrop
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
/// Hands a finished canvas to the sink of the calling thread (see Art.cpp).
void Register(const paint::Canvas& cv, const std::string& name, float pixelsPerUnit);
/// Where Register puts sprites on this thread; null = straight into engine::Sprites.
void SetSpriteSink(std::vector<engine::SpriteAsset>* sink);
}  // namespace scenes::art
