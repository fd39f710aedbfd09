// Offscreen drawing for screenshots and tests: a software renderer on a plain surface
// needs no video subsystem, so it works on machines without a display.
#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/Log.h"
#include "platform/sdl/DrawListRenderer.h"
#include "platform/sdl/SdlBackend.h"

namespace engine {
namespace {

// Bounds the memory for one picture: 16384 by 16384 at four bytes a pixel is 1 GiB.
constexpr int kMaxSide = 16384;

// Lets each early return below free the surface by itself.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Draws the list into a new RGBA surface; null + Log::error on failure.
SurfacePtr renderToSurface(const DrawList& list) {
    if (list.width <= 0 || list.height <= 0 || list.width > kMaxSide || list.height > kMaxSide) {
        Log::error("offscreen render: bad size " + std::to_string(list.width) + "x" + std::to_string(list.height));
        return nullptr;
    }
    // In this packed format alpha is the top byte and red the lowest, which gives the 0xAABBGGRR
    // values the header promises.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!surface) {
        Log::error(std::string("offscreen render: no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) {
        Log::error(std::string("offscreen render: no renderer: ") + SDL_GetError());
        return nullptr;
    }
    {
        // The inner scope destroys the drawer, and with it the textures it made, before the
        // renderer they belong to.
        sdl::DrawListRenderer drawer(renderer);
        drawer.draw(list);
        // SDL may queue draw commands; flushing makes sure they have reached the surface's pixels
        // before anyone reads them.
        SDL_RenderFlush(renderer);
    }
    // The renderer draws into the surface's memory, so it goes first while the surface lives on in
    // the caller.
    SDL_DestroyRenderer(renderer);
    return surface;
}

}  // namespace

bool renderDrawListToPixels(const DrawList& list, std::vector<uint32_t>& rgbaOut) {
    SurfacePtr surface = renderToSurface(list);
    if (!surface) return false;
    // Resized only once drawing has succeeded, so a failure leaves the caller's vector as it was.
    rgbaOut.resize(size_t(list.width) * size_t(list.height));
    SDL_LockSurface(surface.get());
    const auto* base = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < list.height; ++y) {
        // Copies row by row because a surface row (pitch) may be longer than width * 4 bytes,
        // while the output has no gaps.
        SDL_memcpy(&rgbaOut[size_t(y) * list.width], base + size_t(y) * surface->pitch, size_t(list.width) * 4);
    }
    SDL_UnlockSurface(surface.get());
    return true;
}

bool renderDrawListToPng(const DrawList& list, const std::string& path) {
    SurfacePtr surface = renderToSurface(list);
    if (!surface) return false;
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        Log::error("cannot write PNG \"" + path + "\": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
