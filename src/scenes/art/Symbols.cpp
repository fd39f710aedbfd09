// Heart, bell and clock: drawn on blocks and as standalone items.
#include <cmath>

#include "scenes/art/Parts.h"

namespace scenes::art {

using namespace paint;

// Offsets and thicknesses are fractions of size, so the heart scales as a whole around (cx, cy). v
// grows downwards, so subtracting size * 0.2f from both centre coordinates puts the highlight at
// the upper left.
void DrawHeartSymbol(Canvas& cv, float cx, float cy, float size) {
    auto sdf = [=](float u, float v) { return sdHeart(u, v, cx, cy, size); };
    emblem(cv, sdf, hex("#FF2E55"), hex("#6E0A22"), size * 0.045f, cy - size * 0.5f, cy + size * 0.5f, size * 0.1f);
    fill(cv, [=](float u, float v) { return sdEllipse(u, v, cx - size * 0.2f, cy - size * 0.2f, size * 0.1f, size * 0.065f); },
         {1, 1, 1, 0.75f});
}

void DrawBellSymbol(Canvas& cv, float cx, float cy, float size) {
    auto body = [=](float u, float v) {
        // The bell is modelled around 0 in units of size. Dividing the coordinates shrinks the
        // distances too, so the result is multiplied by size on return; otherwise the outline
        // width passed to emblem would not match it.
        float x = (u - cx) / size, y = (v - cy) / size;
        static const P flare[] = {{-0.25f, -0.12f}, {0.25f, -0.12f}, {0.37f, 0.20f}, {-0.37f, 0.20f}};
        // The smooth union melts the dome into the flare. The rim and the top knob are added with
        // a plain union, which keeps a crease where they meet the body.
        float d = opSmoothUnion(sdCircle(x, y, 0, -0.12f, 0.25f), sdPolygon(x, y, flare, 4), 0.06f);
        d = opUnion(d, sdRoundBox(x, y, 0, 0.22f, 0.44f, 0.075f, 0.07f));
        d = opUnion(d, sdCircle(x, y, 0, -0.40f, 0.075f));
        return d * size;
    };
    auto clapper = [=](float u, float v) { return sdCircle(u, v, cx, cy + size * 0.34f, size * 0.1f); };
    const Col gold = hex("#FFC52E"), edge = hex("#6A3A00");
    // The clapper goes first so that the body covers its upper part: it starts at 0.24 of size
    // below the centre, while the rim reaches down to 0.22 + 0.075 = 0.295.
    emblem(cv, clapper, hex("#D08A10"), edge, size * 0.04f, cy + size * 0.24f, cy + size * 0.44f, size * 0.05f);
    emblem(cv, body, gold, edge, size * 0.04f, cy - size * 0.47f, cy + size * 0.3f, size * 0.08f);
    // Shine down the left flank.
    fill(cv, [=](float u, float v) {
        return opInter(sdEllipse(u, v, cx - size * 0.12f, cy - size * 0.08f, size * 0.05f, size * 0.17f), body(u, v));
    }, {1, 1, 1, 0.6f});
}

void DrawClockSymbol(Canvas& cv, float cx, float cy, float size) {
    const float s = size;
    const Col rim = hex("#FF6A3D"), edge = hex("#5A1A08");
    // Alarm bells and legs behind the case.
    for (int side = -1; side <= 1; side += 2) {
        float bx = cx + side * s * 0.3f, by = cy - s * 0.36f;
        // The second distance is a half-plane that removes the circle below by + s * 0.04f,
        // leaving a dome.
        auto bell = [=](float u, float v) { return opInter(sdCircle(u, v, bx, by, s * 0.14f), v - (by + s * 0.04f)); };
        emblem(cv, bell, rim, edge, s * 0.035f, by - s * 0.14f, by, s * 0.04f);
        auto leg = [=](float u, float v) { return sdSegment(u, v, cx + side * s * 0.22f, cy + s * 0.3f, cx + side * s * 0.32f, cy + s * 0.45f, s * 0.045f); };
        emblem(cv, leg, darken(rim, 0.2f), edge, s * 0.035f, cy + s * 0.3f, cy + s * 0.45f, s * 0.02f);
    }
    auto rimSdf = [=](float u, float v) { return sdCircle(u, v, cx, cy, s * 0.42f); };
    emblem(cv, rimSdf, rim, edge, s * 0.035f, cy - s * 0.42f, cy + s * 0.42f, s * 0.07f);
    // The face has radius 0.33 on a disc of radius 0.42, which leaves a rim 0.09 of size wide.
    fillV(cv, [=](float u, float v) { return sdCircle(u, v, cx, cy, s * 0.33f); }, hex("#FFFDF4"), hex("#E9DEC8"),
          cy - s * 0.33f, cy + s * 0.33f);
    const Col ink = hex("#2A2838");
    for (int i = 0; i < 12; ++i) {
        // Angles run clockwise from twelve; the cosine is negated because v grows downwards. For i
        // = 3, a is a quarter turn, so sx is 1 and sy is 0: three o'clock.
        float a = float(i) * kPi / 6.f, sx = std::sin(a), sy = -std::cos(a);
        if (i % 3 == 0) {
            fill(cv, [=](float u, float v) {
                return sdSegment(u, v, cx + sx * s * 0.22f, cy + sy * s * 0.22f, cx + sx * s * 0.27f, cy + sy * s * 0.27f, s * 0.022f);
            }, ink);
        } else {
            fill(cv, [=](float u, float v) { return sdCircle(u, v, cx + sx * s * 0.26f, cy + sy * s * 0.26f, s * 0.014f); }, ink);
        }
    }
    auto hand = [=](float turn, float length, float thick) {
        float a = turn * 2 * kPi;
        // The inner lambda copies the angle, length and thickness, so it stays valid after hand()
        // has returned.
        return [=](float u, float v) {
            return sdSegment(u, v, cx, cy, cx + std::sin(a) * length, cy - std::cos(a) * length, thick);
        };
    };
    // 10.2 / 12 of a turn is 306 degrees, just past ten. The longer hand's 2 / 12 is 60 degrees,
    // the ten-minute mark.
    fill(cv, hand(10.2f / 12.f, s * 0.15f, s * 0.03f), ink);
    fill(cv, hand(2.f / 12.f, s * 0.22f, s * 0.022f), ink);
    // Drawn after the hands to cover the point where they meet.
    fill(cv, [=](float u, float v) { return sdCircle(u, v, cx, cy, s * 0.04f); }, rim);
    // Glass glint.
    fill(cv, [=](float u, float v) {
        return opInter(sdArc(u, v, cx, cy, s * 0.28f, s * 0.025f, kPi * 0.58f, kPi * 0.9f), 0.f);
    }, {1, 1, 1, 0.8f});
}

}  // namespace scenes::art
