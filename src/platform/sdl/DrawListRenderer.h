#pragma once
// Draws a DrawList with an SDL_Renderer. Shared by the window and the offscreen path so
// screenshots look like the screen. Internal to the SDL backend (includes SDL).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Render.h"

namespace engine::sdl {

class DrawListRenderer {
public:
    /// `renderer` is borrowed and must outlive this object (textures are freed here).
    explicit DrawListRenderer(SDL_Renderer* renderer);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    /// Clears with list.clear and draws the items in order (no present).
    void draw(const DrawList& list);

    static constexpr size_t kTextCacheCap = 256;
    static constexpr size_t kFontCacheCap = 24;

private:
    struct SpriteTex {
        const SpriteAsset* asset = nullptr;
        const uint32_t* data = nullptr;
        uint32_t version = 0;
        int width = 0, height = 0;
        SDL_Texture* color = nullptr;
        SDL_Texture* grey = nullptr;  // made on first grey draw
    };
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    struct FontKey {
        int px;
        bool bold;
        int outline;
        bool operator<(const FontKey& o) const {
            return std::tie(px, bold, outline) < std::tie(o.px, o.bold, o.outline);
        }
    };
    struct FontEntry {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };

    void drawSprite(const DrawItem& item);
    void drawPanel(const DrawItem& item);
    void drawText(const DrawItem& item);
    void drawRadial(SDL_Texture* tex, const DrawItem& item, SDL_Color color);

    SpriteTex* spriteTexture(const std::string& name);
    SDL_Texture* greyTexture(SpriteTex& st);
    SDL_Texture* panelTexture(int radius);
    TTF_Font* font(int px, bool bold, int outline);
    const TextTex* textTexture(const std::string& text, int px, bool bold, int outline);
    bool loadFontData(bool bold);
    SDL_Texture* makeTexture(int w, int h, const uint32_t* abgr);

    SDL_Renderer* r_;
    bool ttfOk_ = false;
    std::unordered_map<std::string, SpriteTex> sprites_;
    std::map<std::string, bool> missingSprites_;  // warned once
    std::map<int, SDL_Texture*> panels_;          // by corner radius in pixels
    std::map<FontKey, FontEntry> fonts_;
    std::vector<uint8_t> fontData_[2];  // regular, bold: file bytes the fonts read from
    bool fontFailed_[2] = {false, false};
    uint64_t useClock_ = 0;

    // Least recently used first.
    using TextKey = std::string;
    std::list<std::pair<TextKey, TextTex>> textLru_;
    std::unordered_map<TextKey, std::list<std::pair<TextKey, TextTex>>::iterator> textIndex_;
};

}  // namespace engine::sdl
