/*
 * Turns a list of draw items into SDL copies and triangle fans, going item by item through a
 * routine for its kind. Those routines fetch textures from caches that are filled on first use:
 * sprites by name, panels by corner radius, rendered text by size, weight, outline and string.
 * Textures for panels and text are white, and tint, grey and alpha are applied while drawing, so
 * one texture serves many colours. Text and font caches are trimmed after the last item, because
 * the drawing code holds raw pointers into them during a frame. Font bytes must outlive the open
 * fonts that read them.
 */
#include "platform/sdl/DrawListRenderer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;
// Bounds the panel texture: panelTexture makes a square of 2 * k + 4 texels, so at most 1028 on a
// side.
constexpr int kMaxPanelRadius = 512;
constexpr int kMaxFontPx = 512;

// Clamping comes first so out-of-range colours cannot wrap in the byte; 0.5 gives 127.5, which
// rounds to 128.
uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); }

SDL_Color toSdl(Color c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

float luminance(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// The grey material ignores hue, so the tint only contributes its brightness.
SDL_Color greyOf(Color c) {
    uint8_t l = to8(luminance(c.r, c.g, c.b));
    return {l, l, l, to8(c.a)};
}

SDL_Color itemColor(const DrawItem& item) { return item.grey ? greyOf(item.tint) : toSdl(item.tint); }

// Mods stay on a texture until they are set again, and cached textures are shared between items,
// so they have to be set before a copy, even for plain white.
void applyMods(SDL_Texture* tex, SDL_Color c) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
}

// With no fill method the stored amount is ignored and the item counts as full. Callers treat 0 as
// nothing to draw and test for below 1 before cropping.
float effectiveFill(const DrawItem& item) {
    return item.fill == FillMethod::None ? 1.f : clamp01(item.fillAmount);
}

// Transparent texels take the colour of their opaque neighbours so linear filtering does
// not pull a dark fringe into the edges of procedurally drawn sprites.
std::vector<uint32_t> bleedEdges(const std::vector<uint32_t>& px, int w, int h) {
    // Reads come from px and writes go to out, so a filled texel never feeds its neighbours and
    // the colour spreads by exactly one texel.
    std::vector<uint32_t> out = px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((px[size_t(y) * w + x] >> 24) != 0) continue;
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    uint32_t p = px[size_t(ny) * w + nx];
                    if ((p >> 24) == 0) continue;
                    r += p & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += (p >> 16) & 0xFF;
                    ++n;
                }
            }
            // The top byte is left at zero, so the texel stays invisible and only its hidden
            // colour changes. Neighbours with red 255 and 128 give 383 / 2 = 191. With no opaque
            // neighbour the texel is left as it was.
            if (n) out[size_t(y) * w + x] = (r / n) | ((g / n) << 8) | ((b / n) << 16);
        }
    }
    return out;
}

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer) : r_(renderer) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // If this fails, font() returns null and text items are skipped, while sprites and panels
    // still draw.
    ttfOk_ = TTF_Init() == 0;
    if (!ttfOk_) Log::error(std::string("TTF_Init failed: ") + TTF_GetError());
}

DrawListRenderer::~DrawListRenderer() {
    for (auto& [name, st] : sprites_) {
        if (st.color) SDL_DestroyTexture(st.color);
        if (st.grey) SDL_DestroyTexture(st.grey);
    }
    for (auto& [k, tex] : panels_) SDL_DestroyTexture(tex);
    for (auto& [key, tt] : textLru_) {
        if (tt.tex) SDL_DestroyTexture(tt.tex);
    }
    // Fonts are closed before TTF_Quit, and before the members are destroyed, since they still
    // read from fontData_.
    for (auto& [key, fe] : fonts_) TTF_CloseFont(fe.font);
    fonts_.clear();
    if (ttfOk_) TTF_Quit();
}

void DrawListRenderer::draw(const DrawList& list) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_Color c = toSdl(list.clear);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
    // Sprite, panel and text textures carry their own blend mode; this one governs the untextured
    // fan that drawRadial makes for panels.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);

    for (const DrawItem& item : list.items) {
        // drawRadial divides by the half sizes of the rect, so empty rects must not get past this
        // point.
        if (item.dst.w <= 0 || item.dst.h <= 0) continue;
        switch (item.kind) {
            case DrawItem::Kind::Sprite: drawSprite(item); break;
            case DrawItem::Kind::Panel: drawPanel(item); break;
            case DrawItem::Kind::Text: drawText(item); break;
        }
    }

    // Trim only between frames so textures handed out during a frame stay valid.
    while (textLru_.size() > kTextCacheCap) {
        auto& [key, tt] = textLru_.front();
        if (tt.tex) SDL_DestroyTexture(tt.tex);
        // The key is a reference into the front node, so the index entry has to go before the node
        // is popped.
        textIndex_.erase(key);
        textLru_.pop_front();
    }
    while (fonts_.size() > kFontCacheCap) {
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        // Text textures already rendered with this font do not depend on it and stay cached.
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
}

// Pixels are packed with alpha in the top byte and red in the lowest, four bytes each, which gives
// the pitch of w * 4. SDL copies them, so callers may pass a temporary buffer. The caller owns the
// result, which is null on failure.
SDL_Texture* DrawListRenderer::makeTexture(int w, int h, const uint32_t* abgr) {
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        Log::error(std::string("SDL_CreateTexture failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, abgr, w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

DrawListRenderer::SpriteTex* DrawListRenderer::spriteTexture(const std::string& name) {
    const SpriteAsset* asset = Sprites::get(name);
    // The pixel count must match the dimensions, because bleedEdges indexes the buffer by width
    // and height without further checks.
    if (!asset || asset->width <= 0 || asset->height <= 0 ||
        asset->pixels.size() != size_t(asset->width) * size_t(asset->height)) {
        // The flag limits the warning to one per name, but the lookup is repeated on each draw, so
        // a sprite that turns up later is drawn.
        if (!missingSprites_[name]) {
            missingSprites_[name] = true;
            Log::warning("sprite not drawable: \"" + name + "\"");
        }
        return nullptr;
    }
    SpriteTex& st = sprites_[name];
    // The version catches edits; the addresses catch a sprite removed and added anew.
    bool stale = st.asset != asset || st.data != asset->pixels.data() || st.version != asset->version ||
                 st.width != asset->width || st.height != asset->height;
    if (st.color && !stale) return &st;
    if (st.color) SDL_DestroyTexture(st.color);
    if (st.grey) SDL_DestroyTexture(st.grey);
    // Resetting drops the pointers just destroyed, and with them the grey texture, which
    // greyTexture rebuilds from the new pixels when needed.
    st = SpriteTex{};
    st.color = makeTexture(asset->width, asset->height, bleedEdges(asset->pixels, asset->width, asset->height).data());
    if (!st.color) {
        // Removing the entry means a kept one has a colour texture, and the next draw tries the
        // upload again.
        sprites_.erase(name);
        return nullptr;
    }
    st.asset = asset;
    st.data = asset->pixels.data();
    st.version = asset->version;
    st.width = asset->width;
    st.height = asset->height;
    return &st;
}

// Called right after spriteTexture(), so st.asset is current.
SDL_Texture* DrawListRenderer::greyTexture(SpriteTex& st) {
    if (st.grey) return st.grey;
    std::vector<uint32_t> grey = bleedEdges(st.asset->pixels, st.width, st.height);
    for (uint32_t& p : grey) {
        float l = luminance(float(p & 0xFF), float((p >> 8) & 0xFF), float((p >> 16) & 0xFF));
        // A pure red texel has luminance 0.299 * 255 = 76.2 and becomes 76 in all three channels.
        // Alpha is kept, so the outline of the sprite does not change.
        uint32_t v = uint32_t(std::clamp(std::lround(l), 0L, 255L));
        p = (p & 0xFF000000u) | v | (v << 8) | (v << 16);
    }
    st.grey = makeTexture(st.width, st.height, grey.data());
    return st.grey;
}

void DrawListRenderer::drawSprite(const DrawItem& item) {
    SpriteTex* st = spriteTexture(item.sprite);
    if (!st) return;
    SDL_Texture* tex = item.grey ? greyTexture(*st) : st->color;
    if (!tex) return;
    SDL_Color c = itemColor(item);
    if (c.a == 0) return;
    float f = effectiveFill(item);
    if (f <= 0) return;
    if (item.fill == FillMethod::Radial360 && f < 1) {
        drawRadial(tex, item, c);
        return;
    }
    applyMods(tex, c);

    // A sheet frame narrows the source to its part of the texture.
    const bool sub = item.uv.x != 0 || item.uv.y != 0 || item.uv.w != 1 || item.uv.h != 1;
    const int ox = sub ? int(std::lround(item.uv.x * st->width)) : 0;
    const int oy = sub ? int(std::lround(item.uv.y * st->height)) : 0;
    const int w = sub ? std::max(1, int(std::lround(item.uv.w * st->width))) : st->width;
    const int h = sub ? std::max(1, int(std::lround(item.uv.h * st->height))) : st->height;
    SDL_Rect src{ox, oy, w, h};
    SDL_FRect dst{item.dst.x, item.dst.y, item.dst.w, item.dst.h};
    // Crops are whole texels; the screen rect follows the texel count exactly.
    if (item.fill == FillMethod::Horizontal && f < 1) {
        // With w = 33 and f = 0.5, 16.5 rounds to 17 texels and the screen width becomes 17/33 of
        // the full one, so texels keep their size as the fill changes.
        int sw = int(std::lround(f * w));
        if (sw <= 0) return;
        src.w = sw;
        if (item.flipX) src.x = ox + w - sw;  // the screen's left edge is the texture's right
        dst.w = item.dst.w * float(sw) / float(w);
    } else if (item.fill == FillMethod::Vertical && f < 1) {
        int sh = int(std::lround(f * h));
        if (sh <= 0) return;
        // Vertical fills grow from the bottom. With h = 32 and f = 0.25 the last 8 rows are taken,
        // and the screen rect moves down so that its bottom edge stays put.
        src.y = oy + h - sh;
        src.h = sh;
        dst.h = item.dst.h * float(sh) / float(h);
        dst.y = item.dst.y + item.dst.h - dst.h;
    }
    // Rotation turns around the full rect's centre even when cropped.
    Vec2 centre = item.dst.center();
    // SDL measures the pivot from the corner of the cropped rect, so it may lie outside it. A rect
    // 100 high filled to 0.25 starts at 75, which puts the pivot at 50 - 75 = -25.
    SDL_FPoint pivot{centre.x - dst.x, centre.y - dst.y};
    SDL_RendererFlip flip = item.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    // SDL turns clockwise for positive angles while item.rotation counts counter-clockwise, hence
    // the minus sign.
    SDL_RenderCopyExF(r_, tex, &src, &dst, -double(item.rotation), &pivot, flip);
}

void DrawListRenderer::drawRadial(SDL_Texture* tex, const DrawItem& item, SDL_Color c) {
    const float hw = item.dst.w / 2, hh = item.dst.h / 2;
    const float sweep = effectiveFill(item) * 2 * kPi;
    // Local points around the centre, y down; angles run clockwise from straight up.
    auto edgePoint = [&](float a) {
        float dx = std::sin(a), dy = -std::cos(a);
        float t = 1e30f;
        if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
        return Vec2{dx * t, dy * t};
    };
    std::vector<Vec2> pts{{0, 0}, edgePoint(0)};
    const float ca = std::atan2(hw, hh);
    // Corners are listed by rising angle, so the outline stays in clockwise order. For a square
    // they lie at 45, 135, 225 and 315 degrees. A half fill takes the first two, giving centre,
    // top, two corners and bottom: five points.
    const std::pair<float, Vec2> corners[] = {
        {ca, {hw, -hh}}, {kPi - ca, {hw, hh}}, {kPi + ca, {-hw, hh}}, {2 * kPi - ca, {-hw, -hh}}};
    for (const auto& [angle, p] : corners) {
        if (angle < sweep) pts.push_back(p);
    }
    pts.push_back(edgePoint(sweep));

    const float rad = item.rotation * kPi / 180.f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 centre = item.dst.center();
    std::vector<SDL_Vertex> verts;
    verts.reserve(pts.size());
    for (Vec2 p : pts) {
        // SDL_RenderGeometry takes no angle, so the points are turned here. Texture coordinates
        // use the unturned point, which makes the image rotate with the shape.
        SDL_Vertex v{};
        // Counter-clockwise on screen with y pointing down.
        v.position = {centre.x + p.x * cs + p.y * sn, centre.y - p.x * sn + p.y * cs};
        v.color = c;
        float u = (p.x + hw) / (2 * hw), t = (p.y + hh) / (2 * hh);
        // Flipping mirrors the image alone; the wedge still sweeps clockwise.
        v.tex_coord = {item.flipX ? 1 - u : u, t};
        verts.push_back(v);
    }
    std::vector<int> idx;
    // Triangles fan out from the centre at index 0: five points give (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < int(verts.size()); ++i) {
        idx.insert(idx.end(), {0, i, i + 1});
    }
    if (tex) applyMods(tex, {255, 255, 255, 255});  // the vertex colour carries the tint
    SDL_RenderGeometry(r_, tex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
}

SDL_Texture* DrawListRenderer::panelTexture(int k) {
    auto it = panels_.find(k);
    if (it != panels_.end()) return it->second;
    // Corners of radius k around a solid 4-texel band that the edges and middle stretch.
    const int s = 2 * k + 4;
    std::vector<uint32_t> px(size_t(s) * s);
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            float cov = 0;
            // 4x4 samples per texel keep small radii round.
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    float fx = x + (sx + 0.5f) / 4, fy = y + (sy + 0.5f) / 4;
                    // The distance is taken to the inner square from k to s - k, so it is zero
                    // inside it and only the corners are rounded. With k = 0 each sample is
                    // covered and the texture is a solid 4x4 block.
                    float dx = fx - std::clamp(fx, float(k), float(s - k));
                    float dy = fy - std::clamp(fy, float(k), float(s - k));
                    if (dx * dx + dy * dy <= float(k * k)) cov += 1.f / 16;
                }
            }
            // Colour is white even where coverage is zero, so filtering softens the edge without
            // darkening it. Half coverage, 8 of 16 samples, gives alpha 128.
            px[size_t(y) * s + x] = (uint32_t(to8(cov)) << 24) | 0x00FFFFFFu;
        }
    }
    SDL_Texture* tex = makeTexture(s, s, px.data());
    // A failed texture is not stored, so the next panel of this radius tries again.
    if (tex) panels_[k] = tex;
    return tex;
}

void DrawListRenderer::drawPanel(const DrawItem& item) {
    SDL_Color c = itemColor(item);
    if (c.a == 0) return;
    float f = effectiveFill(item);
    if (f <= 0) return;
    if (item.fill == FillMethod::Radial360 && f < 1) {
        drawRadial(nullptr, item, c);  // a plain fan: cooldown wedges do not need round corners
        return;
    }
    // Whole pixels, so the nine pieces meet without seams.
    const int x0 = int(std::lround(item.dst.x)), y0 = int(std::lround(item.dst.y));
    const int x1 = int(std::lround(item.dst.x + item.dst.w)), y1 = int(std::lround(item.dst.y + item.dst.h));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    // Half the shorter side is the limit, which keeps opposite corners from overlapping: a 40x10
    // panel with radius 8 gets k = 5.
    const int k = std::clamp(int(std::lround(item.cornerRadius)), 0, std::min({w / 2, h / 2, kMaxPanelRadius}));
    SDL_Texture* tex = panelTexture(k);
    if (!tex) return;
    applyMods(tex, c);

    // Fills crop the panel itself, before any turn.
    int vx0 = x0, vy0 = y0, vx1 = x1, vy1 = y1;
    if (item.fill == FillMethod::Horizontal) vx1 = x0 + int(std::lround(f * w));
    if (item.fill == FillMethod::Vertical) vy0 = y1 - int(std::lround(f * h));
    if (vx1 <= vx0 || vy1 <= vy0) return;

    const int s = 2 * k + 4;
    const int dx[4] = {x0, x0 + k, x1 - k, x1}, dy[4] = {y0, y0 + k, y1 - k, y1};
    // The middle piece uses the inner 2 of the 4 band texels, so filtering while stretching does
    // not reach corner texels. For k = 8, s is 20, the band is texels 8 to 11, 9 and 10 are
    // sampled, and the far corner starts at 12.
    const int sx[3] = {0, k + 1, s - k}, sw[3] = {k, 2, k};
    const Vec2 centre{(x0 + x1) / 2.f, (y0 + y1) / 2.f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int ix0 = std::max(dx[i], vx0), ix1 = std::min(dx[i + 1], vx1);
            const int iy0 = std::max(dy[j], vy0), iy1 = std::min(dy[j + 1], vy1);
            // Also drops the outer rows and columns when k is 0, as they have no size.
            if (ix1 <= ix0 || iy1 <= iy0) continue;
            SDL_Rect src{sx[i], sx[j], sw[i], sw[j]};
            // Corner texels map 1:1 and crop texel for pixel; the stretched band is
            // uniform along its stretch, so it needs no crop.
            if (i != 1) {
                src.x += ix0 - dx[i];
                src.w = ix1 - ix0;
            }
            if (j != 1) {
                // If a vertical fill hides the top 3 pixels of an 8-pixel corner, the source
                // starts at row 3 and is 5 rows high.
                src.y += iy0 - dy[j];
                src.h = iy1 - iy0;
            }
            SDL_Rect dst{ix0, iy0, ix1 - ix0, iy1 - iy0};
            if (item.rotation == 0) {
                SDL_RenderCopy(r_, tex, &src, &dst);
            } else {
                SDL_FRect fdst{float(dst.x), float(dst.y), float(dst.w), float(dst.h)};
                // Each piece turns around the centre of the whole panel, measured from its own
                // corner, so the nine move as one.
                SDL_FPoint pivot{centre.x - fdst.x, centre.y - fdst.y};
                SDL_RenderCopyExF(r_, tex, &src, &fdst, -double(item.rotation), &pivot, SDL_FLIP_NONE);
            }
        }
    }
}

bool DrawListRenderer::loadFontData(bool bold) {
    auto& data = fontData_[bold];
    // Once loaded, the bytes must not be reassigned or resized, because open fonts point into this
    // buffer.
    if (!data.empty()) return true;
    if (fontFailed_[bold]) return false;
    const std::string path = fontPath(bold);
    std::ifstream in(path, std::ios::binary);
    if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.empty()) {
        // An unreadable or empty file is remembered, so it is neither read nor logged again on
        // later draws.
        fontFailed_[bold] = true;
        Log::error("cannot read font \"" + path + "\"");
        return false;
    }
    return true;
}

TTF_Font* DrawListRenderer::font(int px, bool bold, int outline) {
    FontKey key{px, bold, outline};
    // The cache is checked before the failure flag, so sizes already open keep working after
    // another size of the same face has failed.
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.font;
    }
    if (!ttfOk_ || fontFailed_[bold] || !loadFontData(bold)) return nullptr;
    const auto& data = fontData_[bold];
    // The font reads from our copy of the file for as long as it is open.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails. The
    // bytes themselves still belong to fontData_.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) {
        // Other sizes may still read the data, so it stays; this face is not retried.
        Log::error(std::string("TTF_OpenFont failed: ") + TTF_GetError());
        fontFailed_[bold] = true;
        return nullptr;
    }
    // The outline is a setting of the font object, so it is part of the key and outlined text has
    // a font of its own.
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = FontEntry{f, ++useClock_};
    return f;
}

const DrawListRenderer::TextTex* DrawListRenderer::textTexture(const std::string& text, int px, bool bold,
                                                               int outline) {
    // Size, weight and outline come before the first bar, so no text can imitate another entry:
    // bold 24 px "Play" becomes 24b0|Play.
    TextKey key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(outline) + "|" + text;
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        // Splicing moves the node without copying it, so the iterator in textIndex_ and pointers
        // handed out earlier stay valid.
        textLru_.splice(textLru_.end(), textLru_, it->second);
        return &it->second->second;
    }
    TTF_Font* f = font(px, bold, outline);
    if (!f) return nullptr;
    TextTex tt;
    // White glyphs: colour and fades come from the texture mods, so they share one entry.
    if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        tt.tex = SDL_CreateTextureFromSurface(r_, surf);
        tt.w = surf->w;
        tt.h = surf->h;
        SDL_FreeSurface(surf);
        if (tt.tex) {
            SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tt.tex, SDL_ScaleModeLinear);
        }
    } else {
        // A string that fails to render is cached too, with its measured size and no texture. It
        // keeps its room in the line, blit skips it, and it is not rendered again until evicted.
        TTF_SizeUTF8(f, text.c_str(), &tt.w, &tt.h);
    }
    textLru_.emplace_back(key, tt);
    textIndex_[key] = std::prev(textLru_.end());
    return &textLru_.back().second;
}

void DrawListRenderer::drawText(const DrawItem& item) {
    if (item.text.empty() || item.fontPx <= 0) return;
    const int px = std::clamp(int(std::lround(item.fontPx)), 1, kMaxFontPx);
    TTF_Font* f = font(px, item.bold, 0);
    if (!f) return;

    struct Seg {
        std::string text;
        Color color;
        // Points into the text cache, which holds still until the end of draw().
        const TextTex* tex = nullptr;
        float x = 0, y = 0;
    };
    std::vector<std::vector<Seg>> lines(1);
    std::vector<TextRun> runs =
        item.rich ? parseRichText(item.text, item.tint) : std::vector<TextRun>{TextRun{item.text, item.tint, false}};
    for (const TextRun& run : runs) {
        // Marked-up colours already carry the tint's alpha, so fading labels fade whole.
        const Color col = run.color;
        size_t start = 0;
        // Splits the run at newlines. A run without one continues the current line, so differently
        // coloured pieces sit side by side. Empty pieces add no segment, but their line still
        // counts for the height.
        while (true) {
            size_t nl = run.text.find('\n', start);
            std::string piece = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!piece.empty()) lines.back().push_back(Seg{piece, col});
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }

    const int lineSkip = TTF_FontLineSkip(f), fontH = TTF_FontHeight(f);
    // The last line counts with its glyph height instead of the line skip. Three lines with skip
    // 30 and height 28 take 88, so a rect 100 high starts them 6 down.
    const float total = float((int(lines.size()) - 1) * lineSkip + fontH);
    const bool snap = item.rotation == 0;  // whole pixels keep unrotated glyphs crisp
    float y = item.dst.y + (item.dst.h - total) / 2;
    for (auto& line : lines) {
        float width = 0;
        for (Seg& seg : line) {
            // Textures are fetched before placing anything, since centring and right alignment
            // need the width of the whole line.
            seg.tex = textTexture(seg.text, px, item.bold, 0);
            if (seg.tex) width += float(seg.tex->w);
        }
        float x = item.dst.x;
        if (item.align == TextAlign::Center) x += (item.dst.w - width) / 2;
        if (item.align == TextAlign::Right) x += item.dst.w - width;
        if (snap) x = std::round(x);
        for (Seg& seg : line) {
            seg.x = x;
            seg.y = snap ? std::round(y) : y;
            if (seg.tex) x += float(seg.tex->w);
        }
        y += float(lineSkip);
    }

    const Vec2 centre = item.dst.center();
    auto blit = [&](const TextTex* tt, float x, float yy, SDL_Color c) {
        if (!tt || !tt->tex || c.a == 0) return;
        applyMods(tt->tex, c);
        SDL_FRect dst{x, yy, float(tt->w), float(tt->h)};
        if (item.rotation == 0) {
            SDL_RenderCopyF(r_, tt->tex, nullptr, &dst);
        } else {
            SDL_FPoint pivot{centre.x - x, centre.y - yy};
            SDL_RenderCopyExF(r_, tt->tex, nullptr, &dst, -double(item.rotation), &pivot, SDL_FLIP_NONE);
        }
    };

    // Outlines go behind every glyph, so they are drawn in a pass of their own.
    if (item.outline.a > 0) {
        // The outline grows with the text: 14 px gives 1, 28 px gives 2, 40 px gives 3.
        const int o = std::max(1, int(std::lround(px / 14.f)));
        // Multiplying by the tint's alpha fades the outline along with its label: 0.8 at half tint
        // becomes 0.4.
        const SDL_Color oc = toSdl(item.outline.withAlpha(item.outline.a * item.tint.a));
        for (const auto& line : lines) {
            for (const Seg& seg : line) {
                if (!seg.tex) continue;
                const TextTex* ot = textTexture(seg.text, px, item.bold, o);
                if (!ot) continue;
                // The outlined texture is larger than the plain one, so half the difference
                // centres it: widths of 64 and 60 shift it 2 pixels left.
                blit(ot, seg.x + float(seg.tex->w - ot->w) / 2, seg.y + float(seg.tex->h - ot->h) / 2, oc);
            }
        }
    }
    for (const auto& line : lines) {
        for (const Seg& seg : line) blit(seg.tex, seg.x, seg.y, toSdl(seg.color));
    }
}

}  // namespace engine::sdl
