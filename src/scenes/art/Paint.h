#pragma once
// Small signed-distance painter behind the start-up sprites. Shapes are lambdas
// `float(float u, float v)` in drawing units (a canvas maps `unit` pixels to one unit,
// y down), negative inside. Edge coverage comes from the distance itself (half a pixel
// either side), which matches supersampled coverage closely at a fraction of the cost.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Render.h"

namespace scenes::art::paint {

constexpr float kPi = 3.14159265358979f;

struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float sat(float v) { return clampf(v, 0.f, 1.f); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline float smooth(float e0, float e1, float x) {
    float t = sat((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

constexpr int hexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0));
}
/// "#RRGGBB" → colour; constexpr so that colours written inside shaders cost nothing.
constexpr Col hex(const char* html, float alpha = 1.f) {
    const char* s = html[0] == '#' ? html + 1 : html;
    auto byte = [s](int i) { return float(hexDigit(s[i]) * 16 + hexDigit(s[i + 1])) / 255.f; };
    return {byte(0), byte(2), byte(4), alpha};
}
inline Col mix(Col x, Col y, float t) {
    return {mixf(x.r, y.r, t), mixf(x.g, y.g, t), mixf(x.b, y.b, t), mixf(x.a, y.a, t)};
}
inline Col lighten(Col c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
inline Col darken(Col c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
Col hsv(float h, float s, float v, float a = 1.f);

// ---- distance functions (units) ----
inline float len(float x, float y) { return std::sqrt(x * x + y * y); }
inline float sdCircle(float x, float y, float cx, float cy, float r) { return len(x - cx, y - cy) - r; }
/// Rounded box centred at (cx, cy) with half extents hw, hh and corner radius r.
inline float sdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
/// Pointy-top regular hexagon of apothem `ap` (half the flat-to-flat width), rounded by r.
float sdHexPointy(float x, float y, float cx, float cy, float ap, float r);
/// Capsule from a to b with radius r.
float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r);
/// Approximate ellipse (good near the edge, which is all coverage needs).
inline float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = len(nx, ny);
    if (k < 1e-6f) return -std::min(rx, ry);
    // First-order correction by the gradient length keeps the distance close to true.
    float gx = nx / rx, gy = ny / ry;
    return (k - 1) * k / len(gx, gy);
}
struct P {
    float x, y;
};
/// Exact distance to a closed polygon (any winding, simple).
float sdPolygon(float x, float y, const P* pts, int n);
inline float sdPolygon(float x, float y, const std::vector<P>& pts) {
    return sdPolygon(x, y, pts.data(), int(pts.size()));
}
/// Band of an arc with round ends: centre, radius, half thickness, running
/// counter-clockwise from angle a0 to a1 (radians, measured with y pointing up).
float sdArc(float x, float y, float cx, float cy, float radius, float halfThick, float a0, float a1);
/// Heart, centred at (cx, cy), about `size` tall.
float sdHeart(float x, float y, float cx, float cy, float size);
/// Corners of a star of outer radius r and inner ratio k (for sdPolygon).
std::vector<P> starPoints(float cx, float cy, float r, float k, int points = 5, float rot = 0);

inline float opUnion(float a, float b) { return std::min(a, b); }
inline float opSub(float a, float b) { return std::max(a, -b); }
inline float opInter(float a, float b) { return std::max(a, b); }
inline float opSmoothUnion(float a, float b, float k) {
    float h = sat(0.5f + 0.5f * (b - a) / k);
    return mixf(b, a, h) - k * h * (1 - h);
}

/// Rotation about a point by `deg` degrees (clockwise on screen), sin/cos computed once.
struct Rot {
    float cx, cy, c, s;
    Rot(float cx_, float cy_, float deg)
        : cx(cx_), cy(cy_), c(std::cos(deg * kPi / 180.f)), s(std::sin(deg * kPi / 180.f)) {}
    void apply(float& x, float& y) const {
        float dx = x - cx, dy = y - cy;
        x = cx + dx * c + dy * s;
        y = cy - dx * s + dy * c;
    }
};

// ---- noise ----
float hash2(int x, int y, int seed);
float valueNoise(float x, float y, int seed);
float fbm(float x, float y, int seed, int octaves = 3);

// ---- canvas ----
class Canvas {
public:
    Canvas(int w, int h, float unit = 0.f);
    int w, h;
    float unit;  // pixels per drawing unit
    float aa;    // one pixel in units
    std::vector<float> px;  // premultiplied RGBA

    float uAt(int x) const { return (float(x) + 0.5f) / unit; }
    float vAt(int y) const { return (float(y) + 0.5f) / unit; }
    /// Source-over of a straight colour with extra coverage.
    void over(int i, Col c, float cov) {
        float a = sat(c.a * cov);
        if (a <= 0.f) return;
        float* p = &px[size_t(i) * 4];
        float k = 1 - a;
        p[0] = c.r * a + p[0] * k;
        p[1] = c.g * a + p[1] * k;
        p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }
    engine::SpriteAsset asset(const std::string& name, float pixelsPerUnit) const;
};

/// A shape's distance sampled once at every pixel centre, then read back (bilinear) by
/// several passes; worth it for shapes that are costly to evaluate.
class Field {
public:
    template <class Sdf>
    Field(const Canvas& cv, Sdf sdf) : w_(cv.w), h_(cv.h), unit_(cv.unit), d_(size_t(cv.w) * cv.h) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) d_[size_t(y) * w_ + x] = sdf(cv.uAt(x), cv.vAt(y));
    }
    /// Needs a canvas of at least 2 × 2 pixels.
    float operator()(float u, float v) const {
        float fx = clampf(u * unit_ - 0.5f, 0.f, float(w_ - 1)), fy = clampf(v * unit_ - 0.5f, 0.f, float(h_ - 1));
        int x = std::min(int(fx), w_ - 2), y = std::min(int(fy), h_ - 2);
        float tx = fx - float(x), ty = fy - float(y);
        const float* r0 = &d_[size_t(y) * w_ + x];
        const float* r1 = r0 + w_;
        return mixf(mixf(r0[0], r0[1], tx), mixf(r1[0], r1[1], tx), ty);
    }

private:
    int w_, h_;
    float unit_;
    std::vector<float> d_;
};

/// Visits the pixels of 8×8 tiles that may lie within `reach` units of a shape. The
/// shapes are (close to) distance bounds, so a tile whose centre is far enough out can be
/// skipped whole; the slack covers the approximate ones.
template <class Sdf, class Visit>
void forTiles(Canvas& cv, Sdf& sdf, float reach, Visit visit) {
    constexpr int T = 8;
    const float slack = 1.5f * 0.7072f * float(T) * cv.aa + reach + 2 * cv.aa;
    for (int ty = 0; ty < cv.h; ty += T)
        for (int tx = 0; tx < cv.w; tx += T) {
            int ex = std::min(tx + T, cv.w), ey = std::min(ty + T, cv.h);
            float uc = (float(tx + ex) * 0.5f) / cv.unit, vc = (float(ty + ey) * 0.5f) / cv.unit;
            if (sdf(uc, vc) > slack) continue;
            for (int y = ty; y < ey; ++y)
                for (int x = tx; x < ex; ++x) visit(x, y);
        }
}

/// Paints a shape with a per-pixel shader `Col(u, v, d)`.
template <class Sdf, class Shader>
void paintShape(Canvas& cv, Sdf sdf, Shader shade) {
    forTiles(cv, sdf, 0.f, [&](int x, int y) {
        float u = cv.uAt(x), v = cv.vAt(y);
        float d = sdf(u, v);
        float cov = 0.5f - d / cv.aa;
        if (cov <= 0.f) return;
        cv.over(y * cv.w + x, shade(u, v, d), cov > 1.f ? 1.f : cov);
    });
}
template <class Sdf>
void fill(Canvas& cv, Sdf sdf, Col c) {
    paintShape(cv, sdf, [c](float, float, float) { return c; });
}
/// Vertical gradient fill between v0 (top colour) and v1 (bottom colour).
template <class Sdf>
void fillV(Canvas& cv, Sdf sdf, Col top, Col bottom, float v0, float v1) {
    paintShape(cv, sdf, [=](float, float v, float) { return mix(top, bottom, sat((v - v0) / (v1 - v0))); });
}
/// Soft blur-like halo: alpha falls off over `blur` units outside the shape. Only the
/// rim is drawn: the shape itself is expected to be painted opaque on top.
template <class Sdf>
void softShadow(Canvas& cv, Sdf sdf, float dx, float dy, Col c, float blur) {
    auto moved = [&](float u, float v) { return sdf(u - dx, v - dy); };
    const float inner = std::max(std::fabs(dx), std::fabs(dy)) + blur;
    auto rim = [&](float u, float v) { return std::fabs(moved(u, v) + inner * 0.5f) - inner * 0.5f; };
    forTiles(cv, rim, blur, [&](int x, int y) {
        float t = smooth(blur, -blur * 0.5f, moved(cv.uAt(x), cv.vAt(y)));
        if (t > 0.f) cv.over(y * cv.w + x, c, t);
    });
}
/// Numerical outward normal of a shape.
template <class Sdf>
inline void normalOf(Sdf& sdf, float u, float v, float d, float e, float& nx, float& ny) {
    nx = sdf(u + e, v) - d;
    ny = sdf(u, v + e) - d;
    float l = len(nx, ny);
    if (l > 1e-9f) { nx /= l; ny /= l; } else { nx = ny = 0; }
}

/// The polished block look: vertical gradient face, chamfered bevel lit from the top
/// left, a dark edge line and a gloss highlight. `base(u, v)` gives the body colour.
struct JewelStyle {
    float bevel = 0.10f;     // bevel width (units)
    float light = 0.62f;     // bevel light/dark strength
    float gloss = 0.55f;     // highlight alpha
    float faceGrad = 0.16f;  // face top-to-bottom contrast
    float edgeDark = 0.5f;   // dark rim line
    float rim = 0.f;         // white rim width (break look)
    float top = 0, bottom = 1;  // vertical extent for the gradient
    float cx = 0.5f, cy = 0.5f, half = 0.47f;  // used to place the gloss
};
template <class Sdf, class Base>
void jewel(Canvas& cv, Sdf sdf, Base base, const JewelStyle& st) {
    const float lx = -0.5f, ly = -0.866f;  // towards the light
    const float e = cv.aa * 0.5f;
    paintShape(cv, sdf, [&](float u, float v, float d) {
        Col b = base(u, v);
        float depth = -d;
        float t = sat((v - st.top) / (st.bottom - st.top));
        Col face = mix(lighten(b, st.faceGrad), darken(b, st.faceGrad * 0.9f), t);
        // Domed face: brighter towards the upper left, deeper in the far corner.
        float rd = len(u - (st.cx - st.half * 0.3f), v - (st.cy - st.half * 0.35f)) / (st.half * 2.3f);
        face = lighten(face, 0.16f * sat(1.f - rd) * sat(1.f - rd));
        face = darken(face, 0.16f * smooth(0.55f, 1.f, rd));
        Col c = face;
        if (depth < st.bevel + 2 * cv.aa) {
            float nx, ny;
            normalOf(sdf, u, v, d, e, nx, ny);
            float l = nx * lx + ny * ly;
            Col bev = l > 0 ? lighten(b, st.light * l) : darken(b, st.light * 0.8f * -l);
            // Rounded profile: strongest at the outer edge.
            float prof = 1.f - 0.35f * sat(depth / st.bevel);
            bev = mix(b, bev, prof);
            float k = smooth(st.bevel - cv.aa, st.bevel + cv.aa, depth);
            c = mix(bev, face, k);
        }
        float rimLine = 1.f - smooth(0.4f * cv.aa, 1.9f * cv.aa, depth);
        c = mix(c, darken(b, st.edgeDark), rimLine * 0.85f);
        if (st.rim > 0) {
            float w = 1.f - smooth(st.rim * 0.85f, st.rim * 1.05f, depth);
            float glow = (1.f - sat((depth - st.rim) / (st.rim * 1.4f))) * 0.2f;
            c = mix(c, Col{1, 1, 1, 1}, std::max(w * 0.95f, depth > st.rim ? glow : 0.f));
        }
        c.a = b.a;
        return c;
    });
    if (st.gloss > 0) {
        // Highlight: a crisp oval over the upper part of the face, fading downwards.
        float gx = st.cx - st.half * 0.06f, gy = st.cy - st.half * 0.52f;
        float rx = st.half * 0.68f, ry = st.half * 0.24f;
        paintShape(cv, [&](float u, float v) {
            return opInter(sdEllipse(u, v, gx, gy, rx, ry), sdf(u, v) + st.bevel * 1.15f);
        }, [&](float, float v, float d) {
            float fade = sat(1.f - (v - (gy - ry)) / (2 * ry));
            float soft = sat(-d / (cv.aa * 2.5f));
            return Col{1, 1, 1, st.gloss * (0.12f + 0.88f * fade * fade) * soft};
        });
        // A small sparkle in the top-left corner of the face.
        float sx = st.cx - st.half * 0.58f, sy = st.cy - st.half * 0.58f, sr = st.half * 0.075f;
        paintShape(cv, [&](float u, float v) { return sdCircle(u, v, sx, sy, sr); },
                   [&](float, float, float d) { return Col{1, 1, 1, std::min(1.f, st.gloss * 1.6f) * sat(-d / sr + 0.35f)}; });
    }
}

/// A chunky symbol: soft drop shadow, an edge line of `edgeW` and a bevelled body.
template <class Sdf>
void emblem(Canvas& cv, Sdf sdf, Col body, Col edge, float edgeW, float top, float bottom, float bevel) {
    softShadow(cv, [&](float u, float v) { return sdf(u, v) - edgeW; }, 0.f, edgeW * 0.9f, {0, 0, 0, 0.35f}, edgeW * 1.4f);
    fill(cv, [&](float u, float v) { return sdf(u, v) - edgeW; }, edge);
    JewelStyle st;
    st.bevel = bevel;
    st.light = 0.5f;
    st.gloss = 0.f;
    st.top = top;
    st.bottom = bottom;
    st.edgeDark = 0.2f;
    st.faceGrad = 0.2f;
    jewel(cv, sdf, [body](float, float) { return body; }, st);
}

}  // namespace scenes::art::paint
