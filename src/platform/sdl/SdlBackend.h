#pragma once
// The SDL2 backend: a window with SDL_Renderer, SDL_ttf text and SDL_mixer sound, and
// offscreen software rendering for screenshots. This header stays free of SDL types so
// game code and tests can use it without SDL include paths.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Render.h"

namespace engine {

/// Opens a resizable window of the given size (points); null + Log::error on failure.
/// Sound comes from makeSdlAudioDevice(); without one audioDevice() is null.
std::unique_ptr<Backend> makeSdlWindowBackend(int width, int height, const std::string& title);

/// Renders a draw list offscreen (software renderer on a surface, no video init needed)
/// at list.width x list.height and writes a PNG; false + Log::error on failure.
bool renderDrawListToPng(const DrawList& list, const std::string& path);

/// Same, into RGBA8 pixels (row-major, width*height), each 0xAABBGGRR like
/// SpriteAsset::pixels (bytes R, G, B, A in memory).
bool renderDrawListToPixels(const DrawList& list, std::vector<uint32_t>& rgbaOut);

/// SDL_mixer output at 44.1 kHz; null when no audio device can be opened. Set
/// SDL_AUDIODRIVER=dummy where there is no sound card.
std::unique_ptr<AudioDevice> makeSdlAudioDevice();

}  // namespace engine
