/*
 * Supplies the painter's non-inline work: colour conversion, the longer distance formulas, lattice
 * noise and the final packing of a canvas. The distance functions keep no state, so paintShape can
 * call them at tile centres as well as at pixels. Noise is layered, hash2 feeding valueNoise and
 * valueNoise feeding fbm. Painting accumulates premultiplied floats in Canvas::px, and asset turns
 * them into straight-alpha bytes.
 */
#include "scenes/art/Paint.h"

namespace scenes::art::paint {

namespace {
float dot2(float x, float y) { return x * x + y * y; }
}  // namespace

Col hsv(float h, float s, float v, float a) {
    h = h - std::floor(h);
    float i = std::floor(h * 6), f = h * 6 - i;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // The modulo matters when a tiny negative hue rounds up to exactly 1 after wrapping: sector 6
    // then folds back to 0. Hue 0.25 gives sector 1 with f = 0.5.
    switch (int(i) % 6) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

float sdHexPointy(float x, float y, float cx, float cy, float ap, float r) {
    const float kx = -0.866025404f, ky = 0.5f, kz = 0.577350269f;
    // The flat-top formula with the axes swapped.
    float px = std::fabs(y - cy), py = std::fabs(x - cx);
    // Shrinks the apothem by r and takes r off again at the end, so corners round while the flats
    // stay at ap.
    float a = ap - r;
    float dk = 2 * std::min(kx * px + ky * py, 0.f);
    px -= dk * kx;
    py -= dk * ky;
    px -= clampf(px, -kz * a, kz * a);
    py -= a;
    return len(px, py) * (py < 0 ? -1.f : 1.f) - r;
}

float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    float den = dot2(bax, bay);
    float h = den > 0 ? sat((pax * bax + pay * bay) / den) : 0.f;
    return len(pax - bax * h, pay - bay * h) - r;
}

float sdPolygon(float x, float y, const P* v, int n) {
    // Reads v[0] before the loop, so n must be at least 1. Distances stay squared until the single
    // square root at the end.
    float d = dot2(x - v[0].x, y - v[0].y);
    float s = 1.f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = x - v[i].x, wy = y - v[i].y;
        float den = dot2(ex, ey);
        float h = den > 0 ? sat((wx * ex + wy * ey) / den) : 0.f;
        d = std::min(d, dot2(wx - ex * h, wy - ey * h));
        // Each edge crossed by a horizontal ray flips the sign. The half-open y tests count a
        // shared corner once, and testing both directions makes winding irrelevant.
        bool c1 = y >= v[i].y, c2 = y < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float sdArc(float x, float y, float cx, float cy, float radius, float halfThick, float a0, float a1) {
    float dx = x - cx, dy = cy - y;  // y up
    float ang = std::atan2(dy, dx);
    // The two added turns keep fmod's input non-negative for a0 up to 3π. With a0 = π/2 and ang =
    // -π/2, rel is π.
    float rel = std::fmod(ang - a0 + 4 * kPi, 2 * kPi);
    if (rel <= a1 - a0) return std::fabs(len(dx, dy) - radius) - halfThick;
    float e0x = std::cos(a0) * radius, e0y = std::sin(a0) * radius;
    float e1x = std::cos(a1) * radius, e1y = std::sin(a1) * radius;
    return std::min(len(dx - e0x, dy - e0y), len(dx - e1x, dy - e1y)) - halfThick;
}

float sdHeart(float x, float y, float cx, float cy, float size) {
    const float s = size / 1.1f;
    float px = std::fabs(x - cx) / s, py = -(y - cy) / s + 0.55f;
    float d;
    if (py + px > 1.f) {
        d = std::sqrt(dot2(px - 0.25f, py - 0.75f)) - 0.35355339f;
    } else {
        float m = 0.5f * std::max(px + py, 0.f);
        d = std::sqrt(std::min(dot2(px, py - 1.f), dot2(px - m, py - m))) * (px - py < 0 ? -1.f : 1.f);
    }
    return d * s;
}

std::vector<P> starPoints(float cx, float cy, float r, float k, int points, float rot) {
    std::vector<P> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up, since y points down, then alternates outer and inner corners; five
        // points give ten corners 36° apart.
        float a = -kPi / 2 + rot + float(i) * kPi / float(points);
        float rr = (i % 2) ? r * k : r;
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    return pts;
}

float hash2(int x, int y, int seed) {
    // Unsigned arithmetic wraps, so negative lattice coordinates are fine.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

float valueNoise(float x, float y, int seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep weights have zero slope at both ends, which hides creases along lattice lines.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
    float c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
    return mixf(mixf(a, b, tx), mixf(c, d, tx), ty);
}

float fbm(float x, float y, int seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, seed + o * 17);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed amplitudes (0.875 for three octaves) keeps the result within 0 to 1;
    // octaves must be at least 1.
    return sum / norm;
}

Canvas::Canvas(int w_, int h_, float unit_)
    : w(w_), h(h_), unit(unit_ > 0 ? unit_ : float(w_)), aa(1.f / unit), px(size_t(w_) * h_ * 4, 0.f) {}

engine::SpriteAsset Canvas::asset(const std::string& name, float pixelsPerUnit) const {
    engine::SpriteAsset a;
    a.name = name;
    a.width = w;
    a.height = h;
    a.pixelsPerUnit = pixelsPerUnit;
    a.pixels.resize(size_t(w) * h);
    auto q = [](float v) { return uint32_t(sat(v) * 255.f + 0.5f); };
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const float* p = &px[i * 4];
        float al = sat(p[3]);
        uint32_t r = 0, g = 0, b = 0;
        // Undoes the premultiplication; fully transparent pixels stay zero and avoid the division.
        // Red 0.25 at alpha 0.5 becomes 0.5, stored as 128.
        if (al > 0.f) {
            r = q(p[0] / al);
            g = q(p[1] / al);
            b = q(p[2] / al);
        }
        a.pixels[i] = (q(al) << 24) | (b << 16) | (g << 8) | r;
    }
    return a;
}

}  // namespace scenes::art::paint
