// Items laid over cells (rockets, bomb, clock) and the flying pick-ups and effects.
#include <cmath>

#include "scenes/art/Parts.h"

namespace scenes::art {

using namespace paint;

namespace {

// Outline colour of the rockets, the line arrows and the bomb's fuse; the bomb's body and the axe
// use darker or warmer inks of their own.
const Col kInk = hex("#22163A");

/// A rocket of length `s` centred at (cx, cy), nose turned `deg` clockwise from up.
void rocket(Canvas& cv, float cx, float cy, float s, float deg) {
    const Rot rot(cx, cy, deg);
    // Turns a canvas point into the rocket's own frame: rotate about the centre, then divide by
    // the length, so `s` must not be zero. The nose is towards negative y. For s = 0.72 and no
    // turn, canvas point (0.5, 0.26) becomes y = -0.24 / 0.72 = -0.33.
    auto local = [=](float u, float v, float& x, float& y) {
        rot.apply(u, v);
        x = (u - cx) / s;
        y = (v - cy) / s;
    };
    // Wraps a shape written in rocket units. Multiplying by `s` turns its distance back into
    // canvas units, so that outline widths and intersections with other shapes compare like with
    // like.
    auto part = [=](auto shape) {
        return [=](float u, float v) {
            float x, y;
            local(u, v, x, y);
            return shape(x, y) * s;
        };
    };
    const float edge = s * 0.035f;
    const Col red = hex("#FF3B3B"), white = hex("#F4F6FC"), glass = hex("#3FA7FF");
    // The flame is painted first and spans y 0.23 to 0.53; the body, which reaches 0.34, later
    // covers its upper part.
    auto flame = part([](float x, float y) { return sdEllipse(x, y, 0, 0.38f, 0.09f, 0.15f); });
    paintShape(cv, [&](float u, float v) { return flame(u, v) - edge; }, [&](float u, float v, float d) {
        float x, y;
        local(u, v, x, y);
        // Yellow at y = 0.26 shifts to orange at 0.52, clamped beyond both ends; y = 0.39 gives an
        // even mix.
        Col c = mix(hex("#FFF3A0"), hex("#FF7A1A"), sat((y - 0.26f) / 0.26f));
        // The outermost `edge` of the grown shape is slightly transparent, giving the flame a
        // softer border than the inked parts.
        c.a = d > -edge ? 0.85f : 1.f;
        return c;
    });
    for (int side = -1; side <= 1; side += 2) {
        // `k` is -1 or 1 and mirrors the fin's x coordinates. The corner table depends on it, so
        // it can't be static like the other tables.
        float k = float(side);
        auto fin = part([k](float x, float y) {
            const P pts[4] = {{0.06f * k, 0.02f}, {0.27f * k, 0.26f}, {0.25f * k, 0.38f}, {0.05f * k, 0.26f}};
            return sdPolygon(x, y, pts, 4) - 0.015f;
        });
        emblem(cv, fin, red, kInk, edge, cy, cy + s * 0.4f, s * 0.05f);
    }
    // Painted after the flame and fins so that it hides their inner ends.
    auto body = part([](float x, float y) { return sdEllipse(x, y, 0, -0.02f, 0.145f, 0.36f); });
    emblem(cv, body, white, kInk, edge, cy - s * 0.38f, cy + s * 0.34f, s * 0.06f);
    // Red nose cone and a band, clipped to the body.
    auto nose = [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        // The half-plane above y = -0.17 is in rocket units while `body` already returns canvas
        // units, hence the factor `s` on this side only.
        return opInter(body(u, v), (y + 0.17f) * s);
    };
    paintShape(cv, nose, [&](float u, float v, float) {
        float x, y;
        local(u, v, x, y);
        // Shades across the rocket from x = -0.14 to 0.14, about the body's full width, so the
        // highlight turns with the rocket.
        return mix(lighten(red, 0.2f), darken(red, 0.15f), sat((x + 0.14f) / 0.28f));
    });
    fill(cv, [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        // A band 0.024 rocket units thick, centred on the nose's lower border, so it covers the
        // red and white seam.
        return opInter(body(u, v), (std::fabs(y + 0.17f) - 0.012f) * s);
    }, kInk);
    auto window = part([](float x, float y) { return sdCircle(x, y, 0, 0.02f, 0.07f); });
    emblem(cv, window, glass, kInk, edge * 0.9f, cy - s * 0.05f, cy + s * 0.09f, s * 0.03f);
    fill(cv, part([](float x, float y) { return sdCircle(x, y, -0.025f, -0.005f, 0.022f); }), {1, 1, 1, 0.9f});
    // Gloss down the body.
    fill(cv, [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        // Adding `s * 0.04f` shrinks the body, which keeps the gloss off the outline.
        return opInter(body(u, v) + s * 0.04f, sdEllipse(x, y, -0.07f, 0.02f, 0.03f, 0.2f) * s);
    }, {1, 1, 1, 0.8f});
}

/// Double-headed arrow across the cell along the line a rocket clears.
void lineArrow(Canvas& cv, bool vertical) {
    auto shape = [vertical](float u, float v) {
        // Swapping the coordinates lets one horizontal drawing serve both directions. The arrow is
        // symmetric about its axis, so the mirroring this causes doesn't show.
        float a = vertical ? v : u, b = vertical ? u : v;  // along, across
        static const P head0[] = {{0.07f, 0.5f}, {0.24f, 0.37f}, {0.24f, 0.63f}};
        static const P head1[] = {{0.93f, 0.5f}, {0.76f, 0.37f}, {0.76f, 0.63f}};
        // The shaft ends at 0.2 and 0.8, inside the heads whose bases are at 0.24 and 0.76, so no
        // gap opens at the joints.
        float d = sdSegment(a, b, 0.2f, 0.5f, 0.8f, 0.5f, 0.045f);
        d = opUnion(d, sdPolygon(a, b, head0, 3) - 0.015f);
        return opUnion(d, sdPolygon(a, b, head1, 3) - 0.015f);
    };
    emblem(cv, shape, hex("#FFE34D"), kInk, 0.03f, 0.1f, 0.9f, 0.035f);
}

// Painted back to front: the fuse first, so the cap can cover its start, then body, cap and
// highlights, and last the spark, which needs the fuse's end point.
void bomb(Canvas& cv) {
    const float cx = 0.46f, cy = 0.57f, r = 0.3f;
    // Fuse: a short curve of capsules.
    P prev{0.66f, 0.30f};
    // Eight short capsules share end points, and their round ends close the bends. Each is laid
    // twice, a wide ink stroke and then a narrower cord. At t = 1 the curve ends near (0.793,
    // 0.20).
    for (int i = 1; i <= 8; ++i) {
        float t = float(i) / 8.f;
        P p{0.66f + 0.13f * t + 0.02f * std::sin(t * 3.f), 0.30f - 0.16f * t + 0.06f * t * t};
        P a = prev;
        fill(cv, [=](float u, float v) { return sdSegment(u, v, a.x, a.y, p.x, p.y, 0.034f); }, kInk);
        fill(cv, [=](float u, float v) { return sdSegment(u, v, a.x, a.y, p.x, p.y, 0.018f); }, hex("#D9B07A"));
        // Besides linking the segments, `prev` holds the fuse tip once the loop ends, and the
        // spark is placed there.
        prev = p;
    }
    auto body = [=](float u, float v) { return sdCircle(u, v, cx, cy, r); };
    emblem(cv, body, hex("#343A5C"), hex("#0E0F1E"), 0.03f, cy - r, cy + r, 0.09f);
    const Rot capRot(0.64f, 0.33f, -40.f);
    // The rotation is about the cap's own centre, so the box can be given in its unrotated
    // position.
    auto cap = [&capRot](float u, float v) {
        capRot.apply(u, v);
        return sdRoundBox(u, v, 0.64f, 0.33f, 0.085f, 0.055f, 0.02f);
    };
    emblem(cv, cap, hex("#9AA2BE"), hex("#0E0F1E"), 0.025f, 0.27f, 0.39f, 0.03f);
    fill(cv, [=](float u, float v) { return sdEllipse(u, v, cx - 0.12f, cy - 0.12f, 0.07f, 0.045f); }, {1, 1, 1, 0.7f});
    fill(cv, [=](float u, float v) { return sdCircle(u, v, cx - 0.19f, cy - 0.02f, 0.022f); }, {1, 1, 1, 0.45f});
    // Spark at the fuse tip.
    const float sx = prev.x, sy = prev.y;
    paintShape(cv, [=](float u, float v) { return sdCircle(u, v, sx, sy, 0.12f); }, [=](float u, float v, float) {
        float t = len(u - sx, v - sy) / 0.12f;
        // Opacity falls from 0.7 at the centre to 0.175 halfway and 0 at the rim, so the disc
        // shows no edge. The divisor 0.12 has to match the disc's radius.
        return Col{1.f, 0.75f, 0.2f, 0.7f * (1 - t) * (1 - t)};
    });
    const std::vector<P> outer = starPoints(sx, sy, 0.09f, 0.35f, 6), inner = starPoints(sx, sy, 0.05f, 0.4f, 6, 0.3f);
    // The larger amber star goes under the small pale one, which leaves a coloured fringe around a
    // bright core.
    fill(cv, [&](float u, float v) { return sdPolygon(u, v, outer); }, hex("#FFD23A"));
    fill(cv, [&](float u, float v) { return sdPolygon(u, v, inner); }, hex("#FFFBE0"));
}

void energyOrb(Canvas& cv) {
    paintShape(cv, [](float u, float v) { return sdCircle(u, v, 0.5f, 0.5f, 0.5f); }, [](float u, float v, float) {
        float t = len(u - 0.5f, v - 0.5f) / 0.5f;
        // The factor (1 - t) brings the halo to zero exactly at the canvas border, where the
        // exponential alone would still leave a visible cut. At the ball's edge, t = 0.6, the
        // opacity is about 0.07.
        return Col{1.f, 0.85f, 0.3f, 0.55f * std::exp(-t * t * 3.f) * (1 - t)};
    });
    paintShape(cv, [](float u, float v) { return sdCircle(u, v, 0.5f, 0.5f, 0.3f); }, [](float u, float v, float d) {
        // Distance is measured from (0.38, 0.38), not from the ball's centre, which puts the light
        // at the upper left. The far side reaches t of about 0.94, well into the orange.
        float t = len(u - 0.38f, v - 0.38f) / 0.5f;
        Col c = mix(hex("#FFFBD6"), hex("#FFC21F"), smooth(0.f, 0.6f, t));
        c = mix(c, hex("#FF7A00"), smooth(0.55f, 1.f, t));
        // `-d` is the depth below the surface: full brown at the rim, fading out by 0.025 inside.
        return mix(c, hex("#A33A00"), 1.f - smooth(0.f, 0.025f, -d));
    });
    static const P bolt[] = {{0.54f, 0.26f}, {0.38f, 0.53f}, {0.49f, 0.53f}, {0.44f, 0.74f}, {0.63f, 0.45f}, {0.52f, 0.45f}, {0.58f, 0.26f}};
    auto boltSdf = [](float u, float v) { return sdPolygon(u, v, bolt, 7); };
    // The same bolt grown by 0.022 lies under the white one and serves as its outline.
    fill(cv, [&](float u, float v) { return boltSdf(u, v) - 0.022f; }, hex("#B84A00"));
    fill(cv, boltSdf, hex("#FFFFFF"));
    fill(cv, [](float u, float v) { return sdEllipse(u, v, 0.38f, 0.34f, 0.07f, 0.04f); }, {1, 1, 1, 0.6f});
}

void axe(Canvas& cv) {
    const float cx = 0.5f, cy = 0.5f, deg = 35.f;
    const Rot rot(cx, cy, deg);
    // Moves a point into the axe's frame, centred and upright. Unlike the rocket there is no
    // scaling, so distances need no conversion.
    auto local = [=](float u, float v, float& x, float& y) {
        rot.apply(u, v);
        x = u - cx;
        y = v - cy;
    };
    const Col ink = hex("#2B1606");
    auto handle = [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        return sdRoundBox(x, y, 0.03f, 0.05f, 0.05f, 0.4f, 0.05f);
    };
    emblem(cv, handle, hex("#B9743A"), ink, 0.03f, 0.1f, 0.9f, 0.03f);
    // Wood grain.
    fill(cv, [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        return opInter(handle(u, v) + 0.02f, std::fabs(x - 0.02f - 0.008f * std::sin(y * 40.f)) - 0.006f);
    }, {0.45f, 0.22f, 0.06f, 0.5f});
    auto blade = [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        static const P pts[] = {{0.08f, -0.30f}, {0.08f, -0.12f}, {-0.30f, 0.02f}, {-0.40f, -0.21f}, {-0.30f, -0.44f}};
        // The circle rounds off the wedge: its left side is at 0.06 - 0.42 = -0.36, cutting away
        // the polygon's point at -0.40 and leaving a curved cutting edge. The box added next is
        // the socket over the handle.
        float d = opInter(sdPolygon(x, y, pts, 5), sdCircle(x, y, 0.06f, -0.21f, 0.42f));
        return opUnion(d, sdRoundBox(x, y, 0.10f, -0.21f, 0.07f, 0.075f, 0.02f));
    };
    emblem(cv, blade, hex("#C7D1DF"), ink, 0.03f, 0.1f, 0.6f, 0.05f);
    // Honed edge.
    fill(cv, [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        // Negating the shrunken circle keeps only what lies beyond radius 0.36, so within the
        // blade a strip 0.06 wide remains along the curve. Centre and radius must match the circle
        // used in `blade`.
        return opInter(blade(u, v), -(sdCircle(x, y, 0.06f, -0.21f, 0.42f) + 0.06f));
    }, {1, 1, 1, 0.75f});
    fill(cv, [&](float u, float v) {
        float x, y;
        local(u, v, x, y);
        return sdCircle(x, y, 0.1f, -0.21f, 0.03f);
    }, hex("#6A7285"));
}

void star(Canvas& cv) {
    // The lambda below holds these points by reference, so they must outlive every use of it in
    // this function.
    const std::vector<P> pts = starPoints(0.5f, 0.53f, 0.40f, 0.48f);
    auto sdf = [&pts](float u, float v) { return sdPolygon(u, v, pts) - 0.025f; };
    emblem(cv, sdf, hex("#FFD23F"), hex("#8A4300"), 0.035f, 0.1f, 0.9f, 0.08f);
    fill(cv, [](float u, float v) { return sdEllipse(u, v, 0.42f, 0.40f, 0.07f, 0.04f); }, {1, 1, 1, 0.7f});
}

void rocketFlight(Canvas& cv) {
    // One unit is the width; the streak is four units long with the head at the top.
    paintShape(cv, [](float, float) { return -1.f; }, [](float u, float v, float) {
        float t = sat((v - 0.3f) / 3.55f);  // 0 at the head, 1 at the tail's end
        // The streak narrows towards the tail: radius 0.2 at the head, about 0.12 at t = 0.5 and 0
        // at t = 1.
        float r = 0.2f * std::pow(1.f - t, 0.7f);
        float head = len(u - 0.5f, std::min(v - 0.3f, 0.f));
        // Above v = 0.3 the distance is taken from a point, giving a round head; below it, from
        // the centre line. The two agree at v = 0.3, so there is no seam.
        float d = (v < 0.3f ? head : std::fabs(u - 0.5f)) - r;
        float core = 1.f - smooth(-0.08f, 0.f, d);
        // Constant inside the streak, where `d` is clamped to 0, and fading exponentially outside;
        // it also weakens to 30% at the tail.
        float glow = std::exp(-std::max(d, 0.f) * 14.f) * (1.f - t * 0.7f) * (v > 0.05f ? 1.f : 0.f);
        Col c = mix(hex("#FFB030"), hex("#FFF6C8"), core);
        // The last factor fades everything out from t = 0.85 to 1, which is v = 3.85, just before
        // the four-unit canvas ends.
        c.a = sat(std::max(core, 0.55f * glow) * (1.f - smooth(0.85f, 1.f, t)));
        return c;
    });
}

}  // namespace

// Paints each sprite on a canvas of its own and registers it by name once finished. In the rocket
// sprites the arrows go down first so the rocket lies on top.
void DrawItems(int px) {
    const float ppu = float(px);
    {
        Canvas cv(px, px);
        lineArrow(cv, true);
        rocket(cv, 0.5f, 0.5f, 0.72f, 0.f);
        Register(cv, "rocket_vertical", ppu);
    }
    {
        Canvas cv(px, px);
        lineArrow(cv, false);
        rocket(cv, 0.5f, 0.5f, 0.72f, 90.f);
        Register(cv, "rocket_horizontal", ppu);
    }
    {
        Canvas cv(px, px);
        lineArrow(cv, true);
        lineArrow(cv, false);
        // Smaller than the single rockets (0.62 against 0.72), leaving more of both arrows showing
        // around the diagonal body.
        rocket(cv, 0.5f, 0.5f, 0.62f, 45.f);
        Register(cv, "rocket_cross", ppu);
    }
    {
        Canvas cv(px, px);
        bomb(cv);
        Register(cv, "bomb", ppu);
    }
    {
        Canvas cv(px, px);
        DrawClockSymbol(cv, 0.5f, 0.53f, 0.8f);
        Register(cv, "clock", ppu);
    }
    {
        Canvas cv(px, px);
        DrawHeartSymbol(cv, 0.5f, 0.52f, 0.8f);
        Register(cv, "heart", ppu);
    }
    {
        Canvas cv(px, px);
        DrawBellSymbol(cv, 0.5f, 0.5f, 0.86f);
        Register(cv, "bell", ppu);
    }
    {
        Canvas cv(px, px);
        energyOrb(cv);
        Register(cv, "energy", ppu);
    }
    {
        Canvas cv(px, px);
        axe(cv);
        Register(cv, "axe", ppu);
    }
    {
        // Half the resolution but registered with the full `ppu`: at px = 128 the canvas is 64
        // pixels against 128 per unit, so half a unit wide. The floor of 8 keeps the canvas usable
        // for tiny `px`.
        const int s = std::max(8, px / 2);
        Canvas cv(s, s);
        emblem(cv, [](float u, float v) { return sdCircle(u, v, 0.5f, 0.48f, 0.36f); }, hex("#FF3B55"), hex("#FFFFFF"),
               0.07f, 0.12f, 0.84f, 0.08f);
        fill(cv, [](float u, float v) { return sdEllipse(u, v, 0.4f, 0.3f, 0.12f, 0.06f); }, {1, 1, 1, 0.55f});
        Register(cv, "badge", ppu);
    }
    {
        Canvas cv(px, px);
        star(cv);
        Register(cv, "star", ppu);
    }
    {
        const int w = std::max(8, px / 2);
        // Passing `w` as the scale makes the canvas one paint unit wide; for even `px` of 16 or
        // more it is 2px / (px / 2) = 4 units long, the length `rocketFlight` counts on.
        Canvas cv(w, px * 2, float(w));
        rocketFlight(cv);
        Register(cv, "rocket_flight", ppu);
    }
}

}  // namespace scenes::art
