/*
 * Small value types for 2D vectors, colours and rectangles, with the helpers that work on them.
 * The arithmetic operators return new values, apart from += and -=, which change their left side.
 * Results are not limited in range, except by clamp01 and by the stop at the target in
 * moveTowards, so colour channels can leave 0..1 after arithmetic.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    // t is not clamped, so values outside 0..1 extrapolate: from 0 to 10, t = 1.5 gives 15.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    /// Moves from `cur` towards `target` by at most `maxDelta` (never overshoots).
    static Vec2 moveTowards(Vec2 cur, Vec2 target, float maxDelta) {
        Vec2 d = target - cur;
        float len = d.length();
        // Returning the target itself ends the movement exactly, without rounding drift, and the
        // zero test keeps the division below away from a zero length. From (0, 0) to (3, 4) with
        // maxDelta 2, len is 5 and the result is (1.2, 1.6).
        if (len <= maxDelta || len == 0.f) return target;
        return cur + d / len * maxDelta;
    }
};

inline Vec2 scaleComp(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Counter-clockwise where y points up: (1, 0) turned by 90 degrees gives about (0, 1).
inline Vec2 rotateDeg(Vec2 v, float deg) {
    float r = deg * 3.14159265358979f / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

/// RGBA colour with float channels in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    Color withAlpha(float na) const { return {r, g, b, na}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static Color lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

/// Parses "#RRGGBB" or "#RRGGBBAA"; false when malformed.
bool parseHtmlColor(const std::string& text, Color& out);

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // x,y = min corner
    // All four edges count as inside, so a point on the border of two touching rects is in both.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace engine
