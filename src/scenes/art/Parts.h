#pragma once
// Internal to the art files: the sprite families (one file each), the shared symbols
// and the sound makers behind Art.h.
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "scenes/art/Paint.h"

namespace scenes::art {

/// The seven block colours in BlockColorID order (cyan, deep blue, green, orange, red,
/// violet, yellow), then lava brown.
const paint::Col& BlockColour(int index);

void DrawBlocks(int px, bool brk);  // square blocks, or their break looks
void DrawBoard(int px);             // magic cell, empty cell, shards, sparks, backdrop
void DrawHive(int px);              // hexagon blocks
void DrawItems(int px);             // items laid over cells and flying effects
void DrawIcons(int px);             // UI icons
void DrawUi(int px);                // buttons, bars, panels, banner, logo

// Symbols shared by blocks and items; `size` is the symbol height in units.
void DrawHeartSymbol(paint::Canvas& cv, float cx, float cy, float size);
void DrawBellSymbol(paint::Canvas& cv, float cx, float cy, float size);
void DrawClockSymbol(paint::Canvas& cv, float cx, float cy, float size);

/// Hands a finished canvas to the calling thread's sink, or to engine::Sprites if none.
void Register(const paint::Canvas& cv, const std::string& name, float pixelsPerUnit);
void SetSpriteSink(std::vector<engine::SpriteAsset>* sink);

std::vector<engine::AudioClip> MakeEffects();  // SoundEffect order
std::vector<engine::AudioClip> MakeMusic();    // MainMusic order

}  // namespace scenes::art
