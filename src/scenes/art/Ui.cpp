// Buttons, bars, panels, the cheer banner and the title emblem. These have fixed sizes
// and are drawn in pixel units.
#include <cmath>
#include <vector>

#include "scenes/art/Parts.h"

namespace scenes::art {

using namespace paint;

namespace {

/// Glossy raised button, light grey so that a tint gives it its colour.
template <class Sdf>
void glossyButton(Canvas& cv, Sdf shape, float top, float bottom, float lip) {
    // Painted before the button itself, which then hides the part of the shadow beneath it.
    softShadow(cv, shape, 0.f, lip * 0.6f, {0, 0, 0.05f, 0.45f}, lip);
    fill(cv, shape, hex("#8E96AC"));
    auto face = [&](float u, float v) { return shape(u, v - lip * 0.5f) + lip * 0.5f; };
    JewelStyle st;
    st.bevel = lip * 0.7f;
    st.light = 0.35f;
    st.gloss = 0.f;
    st.top = top;
    st.bottom = bottom - lip;
    st.faceGrad = 0.f;
    st.edgeDark = 0.25f;
    jewel(cv, face, [&](float, float v) {
        return mix(hex("#FFFFFF"), hex("#D5DAE6"), sat((v - top) / (bottom - top)));
    }, st);
    // Gloss over the upper half of the face.
    float mid = top + (bottom - top) * 0.46f;
    // The half-plane v - mid drops everything below mid, and the bevel term insets the gloss from
    // the face's edge. Its opacity falls from 0.55 at the top to 0.55 * 0.4 = 0.22 at mid.
    paintShape(cv, [&](float u, float v) { return opInter(face(u, v) + st.bevel * 0.8f, v - mid); },
               [&](float, float v, float) { return Col{1, 1, 1, 0.55f * (1.f - sat((v - top) / (mid - top)) * 0.6f)}; });
}

void panel(Canvas& cv) {
    // Centre 250 and half height 236 put the panel between v = 14 and v = 486; the border
    // gradient's 14 and 472 come from this and must change with it.
    auto outer = [](float u, float v) { return sdRoundBox(u, v, 256, 250, 236, 236, 60); };
    softShadow(cv, outer, 0.f, 8.f, {0, 0, 0.05f, 0.55f}, 14.f);
    const Col light = hex("#B9C4FF"), dark = hex("#6D74D8"), line = hex("#1C1E52");
    const Col top = hex("#3C43A6"), bottom = hex("#282C78");
    // Border, a dark line, then the body, all from the one distance.
    paintShape(cv, outer, [&](float, float v, float d) {
        // Distances are negative inside a shape, so depth is the number of pixels in from the
        // edge: border up to about 9, dark line up to about 11, body beyond that.
        float depth = -d;
        Col c = mix(light, dark, sat((v - 14.f) / 472.f));
        c = mix(c, line, smooth(8.5f, 9.5f, depth));
        // The body begins 11 pixels inside the outer edge, so it runs from v = 25 to 475, a height
        // of 450.
        Col body = mix(top, bottom, sat((v - 25.f) / 450.f));
        // Soft light just inside the top edge.
        float hi = (1.f - smooth(11.f, 37.f, depth)) * sat(1.f - (v - 25.f) / 140.f);
        body = lighten(body, 0.18f * hi);
        // The line colour was mixed over everything deeper than the border, so the body has to
        // come last to cover it again from 11 pixels inwards.
        return mix(c, body, smooth(10.5f, 11.5f, depth));
    });
}

void ribbon(Canvas& cv) {
    // A parabola that is 0 in the middle and 14 pixels at u = 0 and u = 512. Subtracting it from v
    // lets the pieces be described as straight shapes while their ends hang lower on the canvas.
    auto bend = [](float u) { float t = (u - 256.f) / 256.f; return 14.f * t * t; };
    const Col edge = hex("#FFD66B"), ink = hex("#5A0A22");
    // Tails and folds are painted before the band, which covers their inner ends: a tail reaches x
    // = 98 and the band starts at 86.
    for (int side = -1; side <= 1; side += 2) {
        auto tail = [=](float u, float v) {
            // Mirroring u lets one set of left-hand coordinates serve both sides. The bend is
            // symmetrical, so it can be taken from the unmirrored u.
            float x = side < 0 ? u : 512.f - u;
            v -= bend(u);
            float box = sdRoundBox(x, v, 52, 72, 46, 28, 4);
            static const P notch[] = {{0, 44}, {26, 72}, {0, 100}};
            // Cutting out a triangle with its tip at x = 26 gives the tail its swallow-tailed end.
            return opSub(box, sdPolygon(x, v, notch, 3));
        };
        // Subtracting 3 from the distance grows the shape by 3 pixels; the coloured tail painted
        // over it leaves that margin as an outline.
        fill(cv, [&](float u, float v) { return tail(u, v) - 3.f; }, ink);
        fillV(cv, tail, hex("#D8284F"), hex("#9A1436"), 40, 104);
        auto fold = [=](float u, float v) {
            float x = side < 0 ? u : 512.f - u;
            v -= bend(u);
            static const P tri[] = {{72, 86}, {100, 86}, {100, 104}};
            return sdPolygon(x, v, tri, 3);
        };
        fill(cv, fold, hex("#5E0B25"));
    }
    auto band = [&](float u, float v) { return sdRoundBox(u, v - bend(u), 256, 52, 170, 36, 6); };
    softShadow(cv, band, 0, 4, {0, 0, 0, 0.35f}, 8);
    fill(cv, [&](float u, float v) { return band(u, v) - 3.f; }, ink);
    paintShape(cv, band, [&](float u, float v, float d) {
        float y = v - bend(u);
        Col c = mix(hex("#FF6A86"), hex("#D82A55"), sat((y - 16.f) / 72.f));
        // A thin stripe centred 6 pixels inside the edge: full strength within 1 pixel of that
        // line and gone at 2.2.
        float trim = 1.f - smooth(1.f, 2.2f, std::fabs(-d - 6.f));
        c = mix(c, edge, trim);
        float gloss = (y < 46.f) ? 0.25f * (1.f - sat((y - 16.f) / 30.f)) : 0.f;
        return lighten(c, gloss);
    });
}

/// Quadratic curve helpers for the fern.
P bezier(P a, P b, P c, float t) {
    // t = 0 gives a and t = 1 gives c; b pulls the curve towards itself without the curve having
    // to pass through it.
    float s = 1 - t;
    return {s * s * a.x + 2 * s * t * b.x + t * t * c.x, s * s * a.y + 2 * s * t * b.y + t * t * c.y};
}

// Coordinates here are fractions of the canvas, not pixels: 0.01f is about 2.6 pixels on the
// 256-pixel canvas DrawUi passes in. Layers go from back to front: shield, inner field, castle,
// fern.
void logo(Canvas& cv) {
    // Shield.
    auto shield = [](float u, float v) {
        static const P pts[] = {{0.14f, 0.12f}, {0.86f, 0.12f}, {0.86f, 0.5f}, {0.5f, 0.92f}, {0.14f, 0.5f}};
        float d = sdPolygon(u, v, pts, 5);
        d = opSmoothUnion(d, sdCircle(u, v, 0.5f, 0.46f, 0.36f), 0.06f);
        // The circle reaches up to v = 0.46 - 0.36 = 0.10 and the smooth blend can bulge past
        // that, so the half-plane cuts the top flat at 0.1, where the gold gradient starts.
        return opInter(d, 0.1f - v);
    };
    softShadow(cv, shield, 0, 0.02f, {0, 0, 0, 0.5f}, 0.03f);
    fill(cv, [&](float u, float v) { return shield(u, v) - 0.01f; }, hex("#4A2A00"));
    fillV(cv, shield, hex("#FFE38A"), hex("#D79A22"), 0.1f, 0.92f);
    // The 0.04 inset leaves the gold showing as a frame. The castle's outline and the fern are
    // later clipped to this shape so that they stay off the frame.
    auto inner = [&](float u, float v) { return shield(u, v) + 0.04f; };
    paintShape(cv, inner, [](float u, float v, float) {
        Col c = mix(hex("#2A8F78"), hex("#0F3D3A"), sat((v - 0.15f) / 0.75f));
        float g = sat(1.f - len(u - 0.42f, v - 0.3f) / 0.45f);
        return lighten(c, 0.15f * g * g);
    });
    // Castle silhouette: a keep between two roofed towers.
    auto castle = [](float u, float v) {
        float d = sdRoundBox(u, v, 0.5f, 0.71f, 0.17f, 0.06f, 0.f);
        d = opUnion(d, sdRoundBox(u, v, 0.35f, 0.64f, 0.05f, 0.13f, 0.f));
        d = opUnion(d, sdRoundBox(u, v, 0.65f, 0.64f, 0.05f, 0.13f, 0.f));
        d = opUnion(d, sdRoundBox(u, v, 0.5f, 0.6f, 0.075f, 0.17f, 0.f));
        static const P roofL[] = {{0.285f, 0.515f}, {0.35f, 0.40f}, {0.415f, 0.515f}};
        static const P roofR[] = {{0.585f, 0.515f}, {0.65f, 0.40f}, {0.715f, 0.515f}};
        d = opUnion(d, opUnion(sdPolygon(u, v, roofL, 3), sdPolygon(u, v, roofR, 3)));
        for (int i = 0; i < 3; ++i) {
            // Three battlements at 0.445, 0.5 and 0.555, each 0.034 wide, so gaps of 0.021 remain.
            // They reach down to 0.44, below the keep's top at 0.43, which joins them to it.
            float x = 0.445f + float(i) * 0.055f;
            d = opUnion(d, sdRoundBox(u, v, x, 0.415f, 0.017f, 0.025f, 0.f));
        }
        float door = opUnion(sdCircle(u, v, 0.5f, 0.70f, 0.04f), sdRoundBox(u, v, 0.5f, 0.735f, 0.04f, 0.035f, 0.f));
        // The door and windows are cut after all the unions; a wall added later would fill them in
        // again.
        d = opSub(d, door);
        d = opSub(d, sdRoundBox(u, v, 0.5f, 0.53f, 0.015f, 0.03f, 0.013f));
        d = opSub(d, sdRoundBox(u, v, 0.35f, 0.6f, 0.012f, 0.025f, 0.01f));
        d = opSub(d, sdRoundBox(u, v, 0.65f, 0.6f, 0.012f, 0.025f, 0.01f));
        return opInter(d, v - 0.77f);
    };
    fill(cv, [&](float u, float v) { return opInter(castle(u, v) - 0.008f, inner(u, v)); }, hex("#0A2522"));
    fillV(cv, castle, hex("#FFF7E2"), hex("#D8C9A4"), 0.4f, 0.77f);
    // Fern frond arching over the castle.
    const P a{0.26f, 0.80f}, b{0.12f, 0.22f}, c{0.76f, 0.22f};
    std::vector<P> stem;
    for (int i = 0; i <= 14; ++i) stem.push_back(bezier(a, b, c, float(i) / 14.f));
    // The leaf's centre and angle sit in rot; l is half its length.
    struct Leaf { Rot rot; float l; };
    std::vector<Leaf> leaves;
    for (int i = 2; i <= 16; ++i) {
        // i = 2 gives 0.22 and i = 16 gives 0.92, so the foot of the stem stays bare and t + 0.01f
        // below remains on the curve.
        float t = 0.12f + float(i) * 0.05f;
        if (t > 0.97f) break;
        // The stem's direction is taken from two nearby points on the curve and then normalised.
        P p = bezier(a, b, c, t), q = bezier(a, b, c, t + 0.01f);
        float tx = q.x - p.x, ty = q.y - p.y, tl = len(tx, ty);
        tx /= tl;
        ty /= tl;
        // Leaves shrink towards the tip, from about 0.071 at t = 0.22 to 0.026 at t = 0.92.
        float l = 0.085f * (1.f - 0.75f * t);
        for (int side = -1; side <= 1; side += 2) {
            // Adds 0.8 of the normal, flipped by side, to 0.55 of the stem direction, so each pair
            // of leaves leans towards the tip.
            float dx = -ty * float(side) * 0.8f + tx * 0.55f, dy = tx * float(side) * 0.8f + ty * 0.55f;
            float dl = len(dx, dy);
            dx /= dl;
            dy /= dl;
            // The centre lies l away from the stem, which is half the leaf's length, so the near
            // end touches the stem.
            leaves.push_back({Rot(p.x + dx * l, p.y + dy * l, -std::atan2(dy, dx) * 180.f / kPi), l});
        }
    }
    auto frond = [&](float u, float v) {
        float d = 1e9f;
        for (size_t i = 1; i < stem.size(); ++i) {
            float t = float(i) / float(stem.size() - 1);
            // The stem thins from about 0.014 at its foot to 0.0056 at the tip.
            d = opUnion(d, sdSegment(u, v, stem[i - 1].x, stem[i - 1].y, stem[i].x, stem[i].y, 0.014f * (1.f - 0.6f * t)));
        }
        for (const Leaf& f : leaves) {
            // A leaf fits in a circle of radius l around its centre. The distance to a circle a
            // tenth larger is therefore a cheap lower bound that saves the rotation and ellipse
            // work.
            if (len(u - f.rot.cx, v - f.rot.cy) - f.l * 1.1f >= d) continue;  // cannot be nearer
            // apply changes its arguments, so it gets copies; u and v are still needed for the
            // next leaf.
            float lu = u, lv = v;
            f.rot.apply(lu, lv);
            d = opUnion(d, sdEllipse(lu, lv, f.rot.cx, f.rot.cy, f.l, f.l * 0.34f));
        }
        return d;
    };
    fill(cv, [&](float u, float v) { return opInter(frond(u, v) - 0.01f, inner(u, v)); }, hex("#0B2A12"));
    fillV(cv, [&](float u, float v) { return opInter(frond(u, v), inner(u, v) + 0.012f); }, hex("#A8F57A"), hex("#3DAA4A"), 0.15f, 0.85f);
}

}  // namespace

// Each sprite has its own scope and canvas, and is registered under its name before that canvas
// goes away. The sizes are fixed, so px has no effect.
void DrawUi(int px) {
    (void)px;
    {
        Canvas cv(256, 112, 1.f);
        // The 6 and 102 are the shape's own top and bottom (54 - 48 and 54 + 48) and must follow
        // it; the 10 rows left below give the shadow room.
        glossyButton(cv, [](float u, float v) { return sdRoundBox(u, v, 128, 54, 120, 48, 40); }, 6, 102, 8);
        Register(cv, "button", 100);
    }
    {
        Canvas cv(128, 128, 1.f);
        glossyButton(cv, [](float u, float v) { return sdCircle(u, v, 64, 62, 58); }, 4, 120, 8);
        Register(cv, "button_round", 100);
    }
    {
        Canvas cv(256, 32, 1.f);
        auto cap = [](float u, float v) { return sdRoundBox(u, v, 128, 16, 126, 14, 14); };
        paintShape(cv, cap, [](float, float v, float d) {
            Col c = mix(hex("#0A0D26", 0.92f), hex("#1A1F4A", 0.92f), sat((v - 2.f) / 28.f));
            // Darkens the 5 pixels inside the upper edge, while rim lights the lower one, so the
            // bar looks sunken.
            float shade = (1.f - smooth(0.f, 5.f, -d)) * (v < 16.f ? 1.f : 0.f);
            c = darken(c, 0.5f * shade);
            float rim = (1.f - smooth(0.f, 1.5f, -d)) * (v > 16.f ? 1.f : 0.f);
            return mix(c, Col{0.55f, 0.6f, 1.f, 1.f}, 0.35f * rim);
        });
        Register(cv, "bar_bg", 100);
    }
    {
        Canvas cv(256, 32, 1.f);
        // The same capsule as bar_bg, so the two line up when one is laid over the other.
        auto cap = [](float u, float v) { return sdRoundBox(u, v, 128, 16, 126, 14, 14); };
        paintShape(cv, cap, [](float, float v, float d) {
            Col c = mix(hex("#9CFFC0"), hex("#14B873"), sat((v - 2.f) / 28.f));
            float gloss = (v > 5.f && v < 12.f && -d > 4.f) ? 0.45f : 0.f;
            c = lighten(c, gloss);
            return mix(c, hex("#0B6B44"), 1.f - smooth(0.f, 1.6f, -d));
        });
        Register(cv, "bar_fill", 100);
    }
    {
        Canvas cv(512, 512, 1.f);
        panel(cv);
        Register(cv, "panel", 100);
    }
    {
        Canvas cv(512, 128, 1.f);
        ribbon(cv);
        Register(cv, "ribbon", 100);
    }
    {
        Canvas cv(256, 256);
        logo(cv);
        Register(cv, "logo_fern", 256);
    }
}

}  // namespace scenes::art
