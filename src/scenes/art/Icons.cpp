// UI icons: white glyphs (tinted by the buttons that show them) with a soft shadow.
#include <cmath>
#include <functional>
#include <string>

#include "scenes/art/Parts.h"

namespace scenes::art {

using namespace paint;

namespace {

using Shape = std::function<float(float, float)>;

// Paints one icon in a square canvas where u runs right and v runs down, both from 0 to 1, and
// registers it under `name`. Shapes are distance functions, negative inside, so subtracting a
// constant grows them: the dark pass is 0.012 wider than the white one and stays visible as a thin
// rim. The order shadow, rim, white gradient matters because later passes cover earlier ones.
void glyph(int px, const std::string& name, const Shape& shape) {
    Canvas cv(px, px);
    const Field sdf(cv, shape);
    softShadow(cv, sdf, 0.f, 0.03f, {0.05f, 0.03f, 0.15f, 0.4f}, 0.035f);
    fill(cv, [&](float u, float v) { return sdf(u, v) - 0.012f; }, {0.1f, 0.08f, 0.25f, 0.35f});
    fillV(cv, sdf, {1, 1, 1, 1}, hex("#DCE2F0"), 0.15f, 0.85f);
    Register(cv, name, float(px));
}

/// A clockwise arrow along a circle from angle a0 to a1 (y-up radians, a1 > a0 measured
/// counter-clockwise), the head at a0 pointing clockwise.
struct CircleArrow {
    float cx, cy, r, th, a0, a1;
    // Triangle corners in canvas coordinates: the tip first, then the two base corners. They are
    // computed once in the constructor, so evaluating the shape needs no trigonometry for them.
    P head[3];
    CircleArrow(float cx_, float cy_, float r_, float th_, float a0_, float a1_, float size)
        : cx(cx_), cy(cy_), r(r_), th(th_), a0(a0_ + 0.25f), a1(a1_) {
        // `a0` here is the member, already moved 0.25 rad past the argument, so the arc starts
        // under the head's base rather than at its tip. For the replay icon 1.75 becomes 2.0,
        // which puts this point at about (0.396, 0.293). The sine is subtracted because v grows
        // downwards.
        float ex = cx + std::cos(a0) * r, ey = cy - std::sin(a0) * r;
        float tx = std::sin(a0), ty = std::cos(a0);  // clockwise tangent on screen
        float nx = -ty, ny = tx;
        // The tip lies 0.9 `size` ahead along the tangent, and the base corners 0.25 `size` behind
        // and one `size` to either side.
        head[0] = {ex + tx * size * 0.9f, ey + ty * size * 0.9f};
        head[1] = {ex + nx * size - tx * size * 0.25f, ey + ny * size - ty * size * 0.25f};
        head[2] = {ex - nx * size - tx * size * 0.25f, ey - ny * size - ty * size * 0.25f};
    }
    float operator()(float u, float v) const {
        return opUnion(sdArc(u, v, cx, cy, r, th, a0, a1), sdPolygon(u, v, head, 3) - 0.012f);
    }
};

float musicNote(float u, float v) {
    static const Rot left(0.33f, 0.70f, 22.f), right(0.67f, 0.62f, 22.f);
    // `u_` and `v_` are copies because `apply` rewrites its arguments in place; the stems and beam
    // below still need the unrotated point.
    auto head = [](float u_, float v_, const Rot& r) {
        r.apply(u_, v_);
        return sdEllipse(u_, v_, r.cx, r.cy, 0.105f, 0.075f);
    };
    float d = opUnion(head(u, v, left), head(u, v, right));
    // Each stem stands 0.075 right of its head's centre and ends at that centre's height: 0.48 +
    // 0.22 = 0.70 on the left, 0.40 + 0.22 = 0.62 on the right. Moving a head means moving its
    // stem too.
    d = opUnion(d, sdRoundBox(u, v, 0.405f, 0.48f, 0.03f, 0.22f, 0.01f));
    d = opUnion(d, sdRoundBox(u, v, 0.745f, 0.40f, 0.03f, 0.22f, 0.01f));
    // The beam runs between the stems' outer edges, 0.405 - 0.03 = 0.375 and 0.745 + 0.03 = 0.775,
    // and rises by the same 0.08 as the heads, hiding both stem tops.
    static const P beam[] = {{0.375f, 0.24f}, {0.775f, 0.16f}, {0.775f, 0.28f}, {0.375f, 0.36f}};
    return opUnion(d, sdPolygon(u, v, beam, 4));
}

float speaker(float u, float v) {
    static const P cone[] = {{0.20f, 0.39f}, {0.33f, 0.39f}, {0.50f, 0.22f}, {0.50f, 0.78f}, {0.33f, 0.61f}, {0.20f, 0.61f}};
    return sdPolygon(u, v, cone, 6) - 0.02f;
}

/// Crossed-out version: a gap cut around the slash, then the slash itself.
float slashed(float d, float u, float v) {
    float s = sdSegment(u, v, 0.18f, 0.18f, 0.82f, 0.82f, 0.045f);
    // The cut has to come before the union; the other way round it would remove the slash as well.
    // Subtracting 0.05 widens the cut by that much on each side of the slash.
    return opUnion(opSub(d, s - 0.05f), s);
}

}  // namespace

// Shapes are evaluated at many points, so corner tables and arrows inside the lambdas are static
// and built on the first call only. None of them depends on `px`, which sets just the resolution.
void DrawIcons(int px) {
    glyph(px, "icon_pause", [](float u, float v) {
        return opUnion(sdRoundBox(u, v, 0.37f, 0.5f, 0.08f, 0.25f, 0.05f), sdRoundBox(u, v, 0.63f, 0.5f, 0.08f, 0.25f, 0.05f));
    });
    glyph(px, "icon_play", [](float u, float v) {
        static const P tri[] = {{0.36f, 0.26f}, {0.76f, 0.5f}, {0.36f, 0.74f}};
        return sdPolygon(u, v, tri, 3) - 0.05f;
    });
    glyph(px, "icon_music", musicNote);
    glyph(px, "icon_music_off", [](float u, float v) { return slashed(musicNote(u, v), u, v); });
    glyph(px, "icon_sfx", [](float u, float v) {
        float d = speaker(u, v);
        // Both waves are centred on the cone's wide edge at u = 0.50 and open to the right, angle
        // 0 pointing along +u.
        d = opUnion(d, sdArc(u, v, 0.50f, 0.5f, 0.13f, 0.035f, -0.8f, 0.8f));
        return opUnion(d, sdArc(u, v, 0.50f, 0.5f, 0.26f, 0.035f, -0.85f, 0.85f));
    });
    glyph(px, "icon_sfx_off", [](float u, float v) {
        float d = speaker(u, v);
        d = opUnion(d, sdSegment(u, v, 0.60f, 0.38f, 0.80f, 0.62f, 0.04f));
        return opUnion(d, sdSegment(u, v, 0.60f, 0.62f, 0.80f, 0.38f, 0.04f));
    });
    glyph(px, "icon_home", [](float u, float v) {
        static const P roof[] = {{0.5f, 0.17f}, {0.86f, 0.48f}, {0.14f, 0.48f}};
        float d = sdPolygon(u, v, roof, 3) - 0.03f;
        d = opUnion(d, sdRoundBox(u, v, 0.71f, 0.27f, 0.045f, 0.09f, 0.01f));
        d = opUnion(d, sdRoundBox(u, v, 0.5f, 0.63f, 0.25f, 0.2f, 0.03f));
        // The door is cut last, since a later union would fill it again. It reaches down to 0.74 +
        // 0.13 = 0.87, past the wall's bottom at 0.83, so it is open at the foot.
        return opSub(d, sdRoundBox(u, v, 0.5f, 0.74f, 0.075f, 0.13f, 0.03f));
    });
    glyph(px, "icon_replay", [](float u, float v) {
        // With the head's shift the arc covers 2.0 to 6.45 rad, leaving a gap of about 1.83 rad
        // for the arrowhead to point into.
        static const CircleArrow arrow(0.5f, 0.52f, 0.25f, 0.06f, 1.75f, 1.75f + 4.7f, 0.13f);
        return arrow(u, v);
    });
    glyph(px, "icon_rotate", [](float u, float v) {
        float d = sdRoundBox(u, v, 0.5f, 0.5f, 0.11f, 0.11f, 0.03f);
        static const CircleArrow a(0.5f, 0.5f, 0.30f, 0.045f, 1.9f, 1.9f + 2.3f, 0.11f);
        // Same arrow half a turn on. The sweep of 2.3 must stay below kPi, or each tail would run
        // into the other arrow's head.
        static const CircleArrow b(0.5f, 0.5f, 0.30f, 0.045f, 1.9f + kPi, 1.9f + kPi + 2.3f, 0.11f);
        return opUnion(d, opUnion(a(u, v), b(u, v)));
    });
    glyph(px, "icon_replace", [](float u, float v) {
        // Three arrows a third of a turn (about 2.09 rad) apart; a sweep of 1.5 leaves roughly
        // 0.59 rad between neighbours.
        static const CircleArrow arrows[3] = {
            {0.5f, 0.52f, 0.27f, 0.045f, 1.2f, 1.2f + 1.5f, 0.11f},
            {0.5f, 0.52f, 0.27f, 0.045f, 1.2f + 2.f * kPi / 3.f, 1.2f + 2.f * kPi / 3.f + 1.5f, 0.11f},
            {0.5f, 0.52f, 0.27f, 0.045f, 1.2f + 4.f * kPi / 3.f, 1.2f + 4.f * kPi / 3.f + 1.5f, 0.11f}};
        return opUnion(arrows[0](u, v), opUnion(arrows[1](u, v), arrows[2](u, v)));
    });
    glyph(px, "icon_close", [](float u, float v) {
        return opUnion(sdSegment(u, v, 0.28f, 0.28f, 0.72f, 0.72f, 0.075f), sdSegment(u, v, 0.28f, 0.72f, 0.72f, 0.28f, 0.075f));
    });
    glyph(px, "icon_share", [](float u, float v) {
        float d = opUnion(sdCircle(u, v, 0.68f, 0.27f, 0.1f), sdCircle(u, v, 0.30f, 0.5f, 0.1f));
        d = opUnion(d, sdCircle(u, v, 0.68f, 0.73f, 0.1f));
        d = opUnion(d, sdSegment(u, v, 0.30f, 0.5f, 0.68f, 0.27f, 0.035f));
        return opUnion(d, sdSegment(u, v, 0.30f, 0.5f, 0.68f, 0.73f, 0.035f));
    });
    glyph(px, "icon_trophy", [](float u, float v) {
        // `0.2f - v` is negative below v = 0.2, so the intersection keeps the circle's lower part
        // as a bowl. The rim box on the next line covers the flat cut.
        float cup = opInter(sdCircle(u, v, 0.5f, 0.25f, 0.27f), 0.2f - v);
        float d = opUnion(cup, sdRoundBox(u, v, 0.5f, 0.2f, 0.28f, 0.03f, 0.02f));
        d = opUnion(d, sdArc(u, v, 0.25f, 0.33f, 0.09f, 0.03f, 1.2f, 4.9f));
        // Mirror image of the left handle: an angle a becomes kPi - a, so 1.2 turns into about
        // 1.95 and 4.9 into about -1.75.
        d = opUnion(d, sdArc(u, v, 0.75f, 0.33f, 0.09f, 0.03f, -1.75f, 1.95f));
        d = opUnion(d, sdRoundBox(u, v, 0.5f, 0.6f, 0.05f, 0.1f, 0.01f));
        d = opUnion(d, sdRoundBox(u, v, 0.5f, 0.72f, 0.15f, 0.045f, 0.02f));
        return opUnion(d, sdRoundBox(u, v, 0.5f, 0.8f, 0.21f, 0.045f, 0.02f));
    });
    glyph(px, "icon_lock", [](float u, float v) {
        // The legs sit at 0.5 - 0.16 and 0.5 + 0.16, directly under the ends of the half circle,
        // and reach v = 0.51, inside the lock body that starts at 0.45.
        float shackle = opUnion(sdArc(u, v, 0.5f, 0.4f, 0.16f, 0.05f, 0.f, kPi),
                                opUnion(sdRoundBox(u, v, 0.34f, 0.45f, 0.05f, 0.06f, 0.f), sdRoundBox(u, v, 0.66f, 0.45f, 0.05f, 0.06f, 0.f)));
        float d = opUnion(shackle, sdRoundBox(u, v, 0.5f, 0.64f, 0.26f, 0.19f, 0.06f));
        float hole = opUnion(sdCircle(u, v, 0.5f, 0.6f, 0.055f), sdRoundBox(u, v, 0.5f, 0.68f, 0.022f, 0.07f, 0.01f));
        return opSub(d, hole);
    });
    glyph(px, "icon_same_color", [](float u, float v) {
        static const P tip[] = {{0.5f, 0.12f}, {0.70f, 0.52f}, {0.30f, 0.52f}};
        // The smooth union rounds the crease where the pointed tip meets the round drop.
        float d = opSmoothUnion(sdCircle(u, v, 0.5f, 0.61f, 0.24f), sdPolygon(u, v, tip, 3), 0.05f);
        return opSub(d, sdArc(u, v, 0.5f, 0.61f, 0.15f, 0.028f, 3.3f, 4.1f));
    });
    glyph(px, "icon_time", [](float u, float v) {
        static const P glass[] = {{0.31f, 0.24f}, {0.69f, 0.24f}, {0.535f, 0.5f}, {0.69f, 0.76f}, {0.31f, 0.76f}, {0.465f, 0.5f}};
        float g = sdPolygon(u, v, glass, 6) - 0.02f;
        // Keeps the band where `g` lies between -0.04 and 0, which hollows the glass. Sand starts
        // at -0.06, so a 0.02 gap remains: at g = -0.05 both the wall and the sand give +0.01,
        // outside.
        float wall = opSub(g, g + 0.04f);
        float sandBottom = opInter(g + 0.06f, 0.62f - v);
        // Limits the upper sand to v between 0.34 and 0.43; the lower pile fills everything below
        // 0.62, and the thin stream from 0.45 to 0.66 ends inside it.
        float sandTop = opInter(g + 0.06f, opInter(v - 0.43f, 0.34f - v));
        float d = opUnion(wall, opUnion(sandBottom, sandTop));
        d = opUnion(d, sdSegment(u, v, 0.5f, 0.45f, 0.5f, 0.66f, 0.012f));
        d = opUnion(d, sdRoundBox(u, v, 0.5f, 0.2f, 0.25f, 0.045f, 0.03f));
        return opUnion(d, sdRoundBox(u, v, 0.5f, 0.8f, 0.25f, 0.045f, 0.03f));
    });
}

}  // namespace scenes::art
