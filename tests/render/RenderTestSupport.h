/*
 * Turns draw lists into pixels that tests can question. render() draws a list offscreen into an
 * Image, whose at, count and bounds then read one pixel or scan a rectangle with a predicate such
 * as redDominant or a lambda around near. The sprite and item builders supply input for such
 * lists. A pixel is one 32-bit word with red in the lowest byte and alpha in the highest, and
 * pack() and Image::at have to agree on that order.
 */
#pragma once
// Reading back offscreen renders: pixels, regions and bounding boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Render.h"
#include "platform/sdl/SdlBackend.h"

namespace render_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Alpha is left out of the comparison. With the default tol, a red of 249 matches 255 and 248 does
// not.
inline bool near(Rgba c, int r, int g, int b, int tol = 6) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

struct Box {
    int x0, y0, x1, y1;  // inclusive
    // Both edges belong to the box, hence the + 1: x0 = x1 = 3 is one pixel wide.
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;

    Rgba at(int x, int y) const {
        // Rows are stored top to bottom without padding. vector::at throws past the last pixel,
        // but x has to stay below w, since x = w would land on the next row.
        uint32_t p = px.at(size_t(y) * w + x);
        return {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF), int(p >> 24)};
    }
    Rgba at(engine::Vec2 p) const { return at(int(p.x), int(p.y)); }

    int count(const engine::Rect& r, const std::function<bool(Rgba)>& pred) const {
        int n = 0;
        // Edges are cut to whole pixels and the far one is left out: x = 2.5 with w = 3 visits
        // columns 2, 3 and 4.
        for (int y = int(r.y); y < int(r.y + r.h); ++y)
            for (int x = int(r.x); x < int(r.x + r.w); ++x) n += pred(at(x, y)) ? 1 : 0;
        return n;
    }

    std::optional<Box> bounds(const engine::Rect& r, const std::function<bool(Rgba)>& pred) const {
        std::optional<Box> b;
        for (int y = int(r.y); y < int(r.y + r.h); ++y) {
            for (int x = int(r.x); x < int(r.x + r.w); ++x) {
                if (!pred(at(x, y))) continue;
                // The first match seeds a one-pixel box for min and max to grow, so an empty
                // result means that nothing matched.
                if (!b) b = Box{x, y, x, y};
                b->x0 = std::min(b->x0, x);
                b->y0 = std::min(b->y0, y);
                b->x1 = std::max(b->x1, x);
                b->y1 = std::max(b->y1, y);
            }
        }
        return b;
    }
};

inline Image render(const engine::DrawList& list) {
    Image img;
    img.w = list.width;
    img.h = list.height;
    EXPECT_TRUE(engine::renderDrawListToPixels(list, img.px));
    EXPECT_EQ(img.px.size(), size_t(img.w) * size_t(img.h));
    // After a size mismatch the test has already failed; the blank image keeps later at() calls
    // within the vector instead of throwing.
    if (img.px.size() != size_t(img.w) * size_t(img.h)) img.px.assign(size_t(img.w) * size_t(img.h), 0);
    return img;
}

inline uint32_t pack(int r, int g, int b, int a = 255) {
    // Each part has to lie in 0 to 255, or its high bits spill into the next channel.
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

/// A w x h sprite whose quadrants are red (top-left), green (top-right), blue
/// (bottom-left) and yellow (bottom-right), so crops, flips and turns are visible.
inline engine::SpriteAsset quadSprite(const std::string& name, int w = 16, int h = 16) {
    engine::SpriteAsset a;
    a.name = name;
    a.width = w;
    a.height = h;
    a.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Odd sizes give the extra column or row to the right or bottom: w = 5 has two columns
            // on the left and three on the right.
            bool right = x >= w / 2, bottom = y >= h / 2;
            a.pixels[size_t(y) * w + x] = !bottom ? (right ? pack(0, 255, 0) : pack(255, 0, 0))
                                                  : (right ? pack(255, 255, 0) : pack(0, 0, 255));
        }
    return a;
}

inline engine::SpriteAsset solidSprite(const std::string& name, uint32_t rgba, int w = 8, int h = 8) {
    engine::SpriteAsset a;
    a.name = name;
    a.width = w;
    a.height = h;
    a.pixels.assign(size_t(w) * h, rgba);
    return a;
}

inline engine::DrawItem spriteItem(const std::string& sprite, engine::Rect dst) {
    engine::DrawItem it;
    it.kind = engine::DrawItem::Kind::Sprite;
    it.sprite = sprite;
    it.dst = dst;
    return it;
}

inline engine::DrawItem panelItem(engine::Rect dst, engine::Color tint, float radius) {
    engine::DrawItem it;
    it.kind = engine::DrawItem::Kind::Panel;
    it.dst = dst;
    it.tint = tint;
    it.cornerRadius = radius;
    return it;
}

inline engine::DrawItem textItem(const std::string& text, engine::Rect dst, float px,
                                 engine::Color tint = engine::Color::white()) {
    engine::DrawItem it;
    it.kind = engine::DrawItem::Kind::Text;
    it.text = text;
    it.dst = dst;
    it.fontPx = px;
    it.tint = tint;
    return it;
}

inline bool bright(Rgba c) { return c.r > 170 && c.g > 170 && c.b > 170; }
inline bool redDominant(Rgba c) { return c.r > 150 && c.g < 90 && c.b < 90; }

}  // namespace render_test
