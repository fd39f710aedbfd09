// The desktop backend: one resizable window, mouse and touch as pointers.
#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/Log.h"
#include "platform/sdl/DrawListRenderer.h"
#include "platform/sdl/SdlBackend.h"

namespace engine {
namespace {

constexpr double kMaxFrameDelta = 0.1;  // after a stall, step at most this much

// Owns the window, the renderer and one reference to SDL's video and event subsystems, all set up
// by makeSdlWindowBackend(). Input positions and screen size are both in output pixels, the unit
// of the draw list.
class SdlWindowBackend : public Backend {
public:
    SdlWindowBackend(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer), drawer_(std::make_unique<sdl::DrawListRenderer>(renderer)) {
        audio_ = makeSdlAudioDevice();
        // Starts the clock after the slow setup, so the first frameDelta() does not count window
        // and audio creation.
        lastCounter_ = SDL_GetPerformanceCounter();
    }

    ~SdlWindowBackend() override {
        audio_.reset();
        drawer_.reset();  // textures go before their renderer
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    int screenWidth() const override { return outputSize().first; }
    int screenHeight() const override { return outputSize().second; }

    // Empties SDL's queue and appends to `out` without clearing it. A quit request does not end
    // the loop, so events queued behind it are still delivered before false is returned.
    bool pollEvents(std::vector<RawPointerEvent>& out) override {
        bool keepRunning = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: keepRunning = false; break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touches arrive as finger events; their mouse echoes would double them.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    // Remembered because motion events are passed on only while the left button is
                    // held. The mouse is pointer 0, and fingers count from 1.
                    mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                    out.push_back({mouseDown_ ? RawPointerEvent::Type::Down : RawPointerEvent::Type::Up, 0,
                                   windowToPixels(e.button.x, e.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                    out.push_back({RawPointerEvent::Type::Move, 0, windowToPixels(e.motion.x, e.motion.y)});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: fingerEvent(e.tfinger, out); break;
                default: break;
            }
        }
        return keepRunning;
    }

    double frameDelta() override {
        Uint64 now = SDL_GetPerformanceCounter();
        // Ticks divided by ticks per second give seconds. A 16 ms frame passes unchanged, while a
        // 3 second stall is reported as 0.1.
        double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
        lastCounter_ = now;
        return std::clamp(dt, 0.0, kMaxFrameDelta);
    }

    void present(const DrawList& list) override {
        drawer_->draw(list);
        SDL_RenderPresent(renderer_);
    }

    bool screenshot(const DrawList& list, const std::string& path) override {
        // Draws the list again offscreen at the list's own size, so nothing is read back from the
        // window.
        return renderDrawListToPng(list, path);
    }

    // The backend keeps ownership; the pointer is null when no audio device could be opened.
    AudioDevice* audioDevice() override { return audio_.get(); }

    void openUrl(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) Log::warning("cannot open \"" + url + "\": " + SDL_GetError());
    }

    void setClipboard(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) != 0) Log::warning(std::string("clipboard: ") + SDL_GetError());
    }

    bool isHeadless() const override { return false; }

private:
    std::pair<int, int> outputSize() const {
        int w = 0, h = 0;
        // Falls back to the window size in points if the renderer cannot tell its size, so callers
        // still get usable numbers.
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
        return {w, h};
    }

    // Mouse coordinates are in window points; the draw list is in output pixels (HiDPI).
    Vec2 windowToPixels(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        auto [pw, ph] = outputSize();
        // A 540 point wide window with 1080 output pixels has a scale of 2, so x = 100 becomes
        // 200. A side of zero length uses 1 to avoid dividing by zero.
        float sx = ww > 0 ? float(pw) / float(ww) : 1.f, sy = wh > 0 ? float(ph) / float(wh) : 1.f;
        return {float(x) * sx, float(y) * sy};
    }

    void fingerEvent(const SDL_TouchFingerEvent& f, std::vector<RawPointerEvent>& out) {
        auto [pw, ph] = outputSize();
        // SDL gives finger positions as fractions of the window, so they scale straight to output
        // pixels: 0.5 of 1080 is 540.
        Vec2 pos{f.x * float(pw), f.y * float(ph)};
        auto it = fingers_.find(f.fingerId);
        if (f.type == SDL_FINGERDOWN) {
            if (it != fingers_.end()) return;  // already down: a repeated notice
            // Finger ids are arbitrary; pointers get the lowest free index.
            int index = 0;
            // Tries 0, 1, 2 and so on until no finger holds the index. With 0 and 2 taken, the new
            // finger gets 1 and is reported as pointer 2.
            while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) { return p.second == index; })) {
                ++index;
            }
            fingers_[f.fingerId] = index;
            out.push_back({RawPointerEvent::Type::Down, 1 + index, pos});
            return;
        }
        if (it == fingers_.end()) return;  // pressed before we started listening
        // Read before the erase below, which makes `it` invalid. The index is free for the next
        // finger from then on.
        const int id = 1 + it->second;
        if (f.type == SDL_FINGERUP) {
            fingers_.erase(it);
            out.push_back({RawPointerEvent::Type::Up, id, pos});
        } else {
            out.push_back({RawPointerEvent::Type::Move, id, pos});
        }
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    // Held by pointer so the destructor can drop it, with its textures, ahead of the renderer.
    std::unique_ptr<sdl::DrawListRenderer> drawer_;
    std::unique_ptr<AudioDevice> audio_;
    Uint64 lastCounter_ = 0;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;  // finger id -> index
};

}  // namespace

std::unique_ptr<Backend> makeSdlWindowBackend(int width, int height, const std::string& title) {
    // Every failure after this point gives back what was already made, so null means nothing is
    // left open.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("SDL video init failed: ") + SDL_GetError());
        return nullptr;
    }
    // Both hints come before the renderer is created. The second asks for linear filtering, which
    // SDL reads as each texture is made.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        Log::info(std::string("no accelerated renderer (") + SDL_GetError() + "), using software");
        // Second try without acceleration, so machines lacking a usable graphics driver still get
        // a window.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Log::error(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Sets alpha blending for the renderer's own fills and lines; textures carry their own blend
    // mode.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // From here the backend owns the window and the renderer and destroys them itself.
    return std::make_unique<SdlWindowBackend>(window, renderer);
}

}  // namespace engine
