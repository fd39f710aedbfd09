// Board blocks (square and hexagon), their break looks, shards and the empty board.
#include <cmath>
#include <string>
#include <vector>

#include "scenes/art/Parts.h"

namespace scenes::art {

using namespace paint;

// Indices outside 0..7 are clamped: -1 gives the first colour and 8 the last. The block names in
// DrawBlocks follow this order for 0..6; colour 7 is used just for shards.
const Col& BlockColour(int index) {
    static const Col colours[8] = {hex("#3AFFFF"), hex("#0D59D2"), hex("#62D43B"), hex("#FAA537"),
                                   hex("#F10000"), hex("#EF2BC6"), hex("#FFF748"), hex("#964B00")};
    return colours[index < 0 ? 0 : (index > 7 ? 7 : index)];
}

namespace {

// Grid gap around every block and empty cell.
constexpr float kMargin = 0.03f;

/// Where a block sits in its canvas and how its outline is measured.
struct Frame {
    // Measured in canvas widths, so u runs from 0 to 1. A hexagon canvas is taller than wide, and
    // DrawHive moves cy down to suit.
    float cx = 0.5f, cy = 0.5f;
    float half = 0.5f - kMargin;  // half width (square) or apothem (hexagon)
    bool hexagon = false;
    // 1.1547 is 2 / sqrt(3), the ratio of a hexagon's corner radius to its apothem. With half =
    // 0.47 the hexagon reaches about 0.543 above and below its centre.
    float extent() const { return hexagon ? half * 1.1547f : half; }  // half height
    // Signed distance to the outline: negative inside, positive outside. The painters below rely
    // on that sign.
    float sdf(float u, float v) const {
        return hexagon ? sdHexPointy(u, v, cx, cy, half, 0.075f) : sdRoundBox(u, v, cx, cy, half, half, 0.15f);
    }
};

// Hands the frame's position and size to the jewel shading, so gradients follow the block and not
// the canvas. The break look changes rim, gloss and edge; other fields keep their defaults.
JewelStyle styleFor(const Frame& f, bool brk) {
    JewelStyle st;
    st.top = f.cy - f.extent();
    st.bottom = f.cy + f.extent();
    st.cx = f.cx;
    st.cy = f.cy;
    st.half = f.half;
    if (brk) {
        st.rim = 0.05f;
        st.gloss = 0.7f;
        st.edgeDark = 0.15f;
    }
    return st;
}

/// Brighter, slightly whiter body for the break pulse.
Col breakTint(Col c) {
    // Full value, a touch of white: lit from within rather than washed out.
    float m = std::max(c.r, std::max(c.g, c.b));
    // Dividing by the largest channel brings it to 1 and keeps the hue: {0.2, 0.4, 0.8} becomes
    // {0.25, 0.5, 1}. Black has no channel to scale and is passed through, which avoids a division
    // by zero.
    Col b = m > 0 ? Col{c.r / m, c.g / m, c.b / m, 1} : c;
    return lighten(b, 0.12f);
}

// One flat body colour, brightened first for the break look; depth comes from the jewel shading
// alone.
void plainJewel(Canvas& cv, const Frame& f, Col base, bool brk) {
    Col b = brk ? breakTint(base) : base;
    jewel(cv, [&f](float u, float v) { return f.sdf(u, v); }, [b](float, float) { return b; }, styleFor(f, brk));
}

// ---- lava stone ----

/// Distance-like measure to the borders of a jittered cell pattern (veins).
float veinDistance(float u, float v, int seed) {
    // Pattern cells per canvas width. A larger value gives more and finer veins.
    const float scale = 3.2f;
    float x = u * scale, y = v * scale;
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    // Larger than the distance to the nearest points can be, so the first candidates replace both
    // values.
    float f1 = 9, f2 = 9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // The jitter keeps each point between 0.15 and 0.85 of its own pattern cell, so points
            // do not bunch up and searching the 3 x 3 neighbourhood is enough for this look.
            float sx = float(ix + i) + 0.15f + 0.7f * hash2(ix + i, iy + j, seed);
            float sy = float(iy + j) + 0.15f + 0.7f * hash2(ix + i, iy + j, seed + 7);
            float d = len(x - sx, y - sy);
            // A new nearest point pushes the old one down to second place, so f1 <= f2 holds after
            // each step.
            if (d < f1) { f2 = f1; f1 = d; } else if (d < f2) { f2 = d; }
        }
    // Zero where the two nearest points are equally far, which is the border between their cells.
    // Dividing by the scale returns to canvas units: distances of 0.50 and 0.82 give 0.32 / 3.2 =
    // 0.1.
    return (f2 - f1) / scale;
}

// An open line through the first n points, in block coordinates from 0 to 1 with v pointing down.
struct Crack {
    int n;
    P pts[6];
};
// The first crack runs down from the top; the second comes in from the lower left.
const Crack kCracks[4] = {
    {5, {{0.60f, 0.00f}, {0.53f, 0.20f}, {0.62f, 0.34f}, {0.49f, 0.51f}, {0.56f, 0.63f}}},
    {3, {{0.62f, 0.34f}, {0.78f, 0.42f}, {0.86f, 0.40f}}},
    {5, {{0.00f, 0.72f}, {0.20f, 0.66f}, {0.31f, 0.77f}, {0.46f, 0.70f}, {0.56f, 0.63f}}},
    {3, {{0.31f, 0.77f}, {0.35f, 0.90f}, {0.33f, 1.00f}}},
};

// Distance to the nearest crack line. Stage 1 uses the first two entries of kCracks, a crack and
// its branch; stage 2 and up uses all four, so the order of the table matters. Stage 0 returns 9,
// which is far from everything.
float crackDistance(float u, float v, int cracks) {
    float d = 9;
    int lines = cracks >= 2 ? 4 : (cracks == 1 ? 2 : 0);
    for (int c = 0; c < lines; ++c)
        for (int i = 0; i + 1 < kCracks[c].n; ++i) {
            const P& a = kCracks[c].pts[i];
            const P& b = kCracks[c].pts[i + 1];
            d = std::min(d, sdSegment(u, v, a.x, a.y, b.x, b.y, 0.f));
        }
    return d;
}

/// The rock's grain and lava veins, the same for every crack stage of one cell shape.
struct RockField {
    // Row length in pixels, needed to turn a column and row into an index.
    int w = 0;
    std::vector<float> grain, spots, vein, halo;  // per pixel
};

// Samples the noise once per pixel so that lavaStone can reuse it. The pattern depends on position
// and fixed seeds, so the crack stages of a block show the same rock.
RockField rockField(const Canvas& cv, const Frame& f) {
    RockField r;
    r.w = cv.w;
    const size_t n = size_t(cv.w) * cv.h;
    // Resizing fills with zeros, so pixels skipped by the outline test below read as bare rock
    // with no vein.
    r.grain.resize(n);
    r.spots.resize(n);
    r.vein.resize(n);
    r.halo.resize(n);
    for (int y = 0; y < cv.h; ++y)
        for (int x = 0; x < cv.w; ++x) {
            float u = cv.uAt(x), v = cv.vAt(y);
            size_t i = size_t(y) * cv.w + x;
            // Skips pixels lying more than one anti-aliasing width outside the outline; the soft
            // edge still gets values.
            if (f.sdf(u, v) > cv.aa) continue;
            r.grain[i] = fbm(u * 7.f, v * 7.f, 11, 3);
            r.spots[i] = smooth(0.6f, 0.9f, valueNoise(u * 18.f, v * 18.f, 5));
            // Converts to block coordinates, which veins and cracks share. With half = 0.47 the
            // square gets lu = u and lv = v, while the hexagon is shifted up by cy - 0.5, so the
            // same pattern sits centred in both.
            float lu = 0.5f + (u - f.cx) / (2 * f.half) * 0.94f, lv = 0.5f + (v - f.cy) / (2 * f.half) * 0.94f;
            float e = veinDistance(lu, lv, 3);
            // Fades the veins in and out by region, so they show in patches instead of outlining
            // each pattern cell.
            float mask = smooth(0.3f, 0.55f, valueNoise(lu * 3.5f, lv * 3.5f, 21));
            float w = 0.012f + 0.01f * valueNoise(lu * 9.f, lv * 9.f, 8);
            // The vein is solid up to 0.3 w from the border line and gone at w. The halo reaches
            // 3.5 times as far.
            r.vein[i] = mask * (1.f - smooth(w * 0.3f, w, e));
            r.halo[i] = mask * (1.f - smooth(0.f, w * 3.5f, e));
        }
    return r;
}

// Paints in order: rock body, glowing veins, then cracks on top. The field must come from a canvas
// and frame of the same size as the ones passed here, because it is read by pixel index without a
// range check.
void lavaStone(Canvas& cv, const Frame& f, const RockField& field, int cracks, bool brk) {
    auto sdf = [&f](float u, float v) { return f.sdf(u, v); };
    // Turns a sample point back into its pixel: on a 128 pixel unit, u = 0.25 is column 32.
    auto index = [&](float u, float v) { return size_t(v * cv.unit) * field.w + size_t(u * cv.unit); };
    Col dark = brk ? hex("#6A5048") : hex("#3B2E2A");
    JewelStyle st = styleFor(f, brk);
    st.gloss = brk ? 0.35f : 0.18f;
    st.light = 0.45f;
    st.bevel = 0.085f;
    jewel(cv, sdf, [&](float u, float v) {
        size_t i = index(u, v);
        Col c = mix(darken(dark, 0.35f), lighten(dark, 0.12f), field.grain[i]);
        return mix(c, darken(dark, 0.5f), 0.3f * field.spots[i]);
    }, st);
    // Veins of lava glowing through the rock.
    const Col core = hex("#FFE27A"), hot = hex("#FF7A1C"), ember = hex("#C8250A");
    // Adding 0.8 of the bevel (0.068) draws the area inwards, so the veins stop before the sloping
    // edge.
    paintShape(cv, [&](float u, float v) { return sdf(u, v) + st.bevel * 0.8f; }, [&](float u, float v, float) {
        size_t i = index(u, v);
        float inner = field.vein[i];
        // Ember red where just the halo reaches, orange in the vein, and yellow along its middle;
        // squaring keeps the yellow narrow.
        Col c = mix(ember, hot, inner);
        c = mix(c, core, inner * inner * 0.8f);
        c.a = std::max(inner, field.halo[i] * 0.55f);
        return c;
    });
    if (cracks > 0) {
        auto local = [&f, cracks](float u, float v) {
            return crackDistance(0.5f + (u - f.cx) / (2 * f.half) * 0.94f, 0.5f + (v - f.cy) / (2 * f.half) * 0.94f, cracks);
        };
        // Limits painting to a band of 0.08 around the cracks and 0.01 inside the outline. The
        // glow has already faded out at 0.075, so the end of the band is not visible.
        auto area = [&](float u, float v) { return opInter(sdf(u, v) + 0.01f, local(u, v) - 0.08f); };
        paintShape(cv, area, [&](float u, float v, float) {
            float d = local(u, v);
            // Three widths around one line: a dark gap solid to 0.012 and gone by 0.022, a wide
            // glow to 0.075, and a hot thread within 0.007.
            float gap = 1.f - smooth(0.012f, 0.022f, d);
            float glow = 1.f - smooth(0.f, 0.075f, d);
            float heat = 1.f - smooth(0.f, 0.007f, d);
            Col c = mix(hot, hex("#140604"), gap);
            // Mixed in after the dark gap so that the bright thread lies at the bottom of the
            // crack.
            c = mix(c, core, heat);
            c.a = std::max(gap, glow * 0.6f);
            return c;
        });
    }
}

// ---- magic cell ----
void magicCell(Canvas& cv, const Frame& f) {
    auto sdf = [&f](float u, float v) { return f.sdf(u, v); };
    JewelStyle st = styleFor(f, false);
    st.gloss = 0.5f;
    jewel(cv, sdf, [](float u, float v) {
        // The hue drifts along the diagonal, and the small sine bends the bands so they do not
        // look ruled.
        float h = 0.55f + 0.45f * (u * 0.6f + v * 0.5f) + 0.06f * std::sin(9.f * u + 6.f * v);
        return mix(hsv(h, 0.6f, 1.f), hex("#4A23B0"), 0.38f);
    }, st);
    struct Star { float x, y, r; };
    const Star stars[] = {{0.34f, 0.40f, 0.16f}, {0.66f, 0.64f, 0.12f}, {0.68f, 0.30f, 0.07f}, {0.30f, 0.72f, 0.06f}};
    for (const Star& s : stars) {
        // Table positions are relative to the block's box. For x = 0.34 this gives 0.5 - 0.16 x
        // 0.94, about 0.35.
        float x = f.cx + (s.x - 0.5f) * 2 * f.half, y = f.cy + (s.y - 0.5f) * 2 * f.half;
        // The soft disc goes down before the star, so it glows from behind. Its alpha reaches 0 at
        // the rim, which hides the edge of the disc.
        paintShape(cv, [&](float u, float v) { return sdCircle(u, v, x, y, s.r * 0.8f); },
                   [&](float u, float v, float) {
                       float t = len(u - x, v - y) / (s.r * 0.8f);
                       return Col{1, 1, 1, 0.45f * (1 - t) * (1 - t)};
                   });
        const std::vector<P> pts = starPoints(x, y, s.r, 0.22f, 4);
        fill(cv, [&](float u, float v) { return sdPolygon(u, v, pts); }, {1, 1, 1, 0.95f});
    }
    const P dots[] = {{0.52f, 0.22f}, {0.22f, 0.55f}, {0.80f, 0.50f}, {0.50f, 0.82f}, {0.45f, 0.55f}};
    for (const P& d : dots) {
        float x = f.cx + (d.x - 0.5f) * 2 * f.half, y = f.cy + (d.y - 0.5f) * 2 * f.half;
        fill(cv, [&](float u, float v) { return sdCircle(u, v, x, y, 0.014f); }, {1, 1, 1, 0.85f});
    }
}

// Paints the hollow shown where no block lies: a vertical gradient, a shaded upper edge and two
// faint light lines. It takes the frame, so squares and hexagons share it.
void emptyCell(Canvas& cv, const Frame& f) {
    auto sdf = [&f](float u, float v) { return f.sdf(u, v); };
    Col top = hex("#121633"), bottom = hex("#1A1F47");
    float t0 = f.cy - f.extent(), t1 = f.cy + f.extent();
    paintShape(cv, sdf, [&](float u, float v, float d) {
        float depth = -d;
        Col c = mix(top, bottom, sat((v - t0) / (t1 - t0)));
        // Recessed: a little shade along the top-left inner edge.
        float nx, ny;
        normalOf(sdf, u, v, d, cv.aa * 0.5f, nx, ny);
        // Shade is strongest where the outline faces up and to the left, and lasts 0.06 inwards. A
        // straight top edge has normal (0, -1) and gets 0.8 of it; a bottom edge gets none.
        float shade = (1.f - smooth(0.f, 0.06f, depth)) * sat(-(nx * 0.6f + ny * 0.8f));
        c = darken(c, 0.35f * shade);
        // A thin ring 0.045 inside the outline. Its width is tied to the anti-aliasing step, so it
        // stays a few pixels thin at other sizes.
        float line = 1.f - smooth(cv.aa * 0.8f, cv.aa * 1.8f, std::fabs(depth - 0.045f));
        c = lighten(c, 0.09f * line);
        float edge = 1.f - smooth(0.f, cv.aa * 1.5f, depth);
        c = lighten(c, 0.06f * edge);
        return c;
    });
}

Canvas squareCanvas(int px) { return Canvas(px, px); }

void shard(Canvas& cv, Col base) {
    static const P pts[] = {{0.20f, 0.22f}, {0.60f, 0.10f}, {0.88f, 0.40f}, {0.74f, 0.86f}, {0.30f, 0.82f}, {0.12f, 0.50f}};
    // Adding 0.02 shrinks the polygon evenly, because the distance is negative inside.
    auto sdf = [](float u, float v) { return sdPolygon(u, v, pts, 6) + 0.02f; };
    JewelStyle st;
    st.bevel = 0.13f;
    st.gloss = 0.f;
    st.top = 0.1f;
    st.bottom = 0.86f;
    st.edgeDark = 0.35f;
    jewel(cv, sdf, [base](float, float) { return base; }, st);
    // A glint along the upper facet.
    fill(cv, [](float u, float v) { return sdSegment(u, v, 0.30f, 0.30f, 0.58f, 0.22f, 0.035f); }, {1, 1, 1, 0.55f});
}

}  // namespace

// One call draws one look of the square blocks. GenerateSprites calls it twice, and the "break_"
// prefix keeps the two sets apart: "blue_" and "break_blue_".
void DrawBlocks(int px, bool brk) {
    const float ppu = float(px);
    const Frame f;
    const char* names[7] = {"blue_", "deep blue_", "green_", "orange_", "red_", "violet_", "yellow_"};
    // Built once per call and shared by the three rock stages.
    const RockField rocks = rockField(squareCanvas(px), f);
    {
        const std::string pre = brk ? "break_" : "";
        for (int i = 0; i < 7; ++i) {
            Canvas cv = squareCanvas(px);
            plainJewel(cv, f, BlockColour(i), brk);
            Register(cv, pre + names[i], ppu);
        }
        {
            Canvas cv = squareCanvas(px);
            plainJewel(cv, f, hex("#FFB8D2"), brk);
            // Symbols are painted after the jewel, so they keep their own colours in the break
            // look.
            DrawHeartSymbol(cv, 0.5f, 0.53f, 0.56f);
            Register(cv, pre + "heart_", ppu);
        }
        {
            Canvas cv = squareCanvas(px);
            plainJewel(cv, f, hex("#8C72FF"), brk);
            DrawBellSymbol(cv, 0.5f, 0.52f, 0.6f);
            Register(cv, pre + "bell_", ppu);
        }
        {
            Canvas cv = squareCanvas(px);
            plainJewel(cv, f, hex("#27C2B0"), brk);
            DrawClockSymbol(cv, 0.5f, 0.53f, 0.62f);
            Register(cv, pre + "time_", ppu);
        }
        {
            Canvas cv = squareCanvas(px);
            plainJewel(cv, f, hex("#A3A8B4"), brk);
            Register(cv, pre + "no_color_", ppu);
        }
        // Names count from 1 but cracks from 0: "rock_1" is whole, "rock_2" has one crack system
        // and "rock_3" both.
        for (int r = 0; r < 3; ++r) {
            Canvas cv = squareCanvas(px);
            lavaStone(cv, f, rocks, r, brk);
            Register(cv, pre + "rock_" + std::to_string(r + 1), ppu);
        }
    }
}

void DrawBoard(int px) {
    const float ppu = float(px);
    const Frame f;
    {
        Canvas cv = squareCanvas(px);
        magicCell(cv, f);
        Register(cv, "magic_", ppu);
    }
    {
        Canvas cv = squareCanvas(px);
        emptyCell(cv, f);
        Register(cv, "cell_empty", ppu);
    }

    // Shards: one sheet with a frame per tint, and a white one for tinting at run time.
    const int s = std::max(8, px / 2);
    {
        // Sixteen square frames in a row. At px = 128 a frame is 64 pixels and the sheet 1024 x
        // 64.
        Canvas sheet(16 * s, s, float(s));
        for (int c = 0; c < 16; ++c) {
            Canvas one(s, s);
            // Frames 0..7 are the block colours and 8..15 the same colours lightened, so frame 11
            // is a pale version of colour 3.
            shard(one, c < 8 ? BlockColour(c) : lighten(BlockColour(c - 8), 0.6f));
            // Copies the four channels of the frame into its columns. Frame 3 of 64 pixels starts
            // at column 192.
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x)
                    for (int k = 0; k < 4; ++k)
                        sheet.px[(size_t(y) * sheet.w + c * s + x) * 4 + k] = one.px[(size_t(y) * s + x) * 4 + k];
        }
        Register(sheet, "shard_sheet", ppu);
        Canvas white(s, s);
        shard(white, hex("#F4F6FA"));
        Register(white, "shard", ppu);
    }
    {
        Canvas cv(s, s);
        paintShape(cv, [](float u, float v) { return sdCircle(u, v, 0.5f, 0.5f, 0.5f); }, [](float u, float v, float) {
            float r = len(u - 0.5f, v - 0.5f) / 0.5f;
            return Col{1, 1, 1, 0.5f * (1 - r) * (1 - r)};
        });
        const std::vector<P> pts = starPoints(0.5f, 0.5f, 0.48f, 0.16f, 4);
        fill(cv, [&](float u, float v) { return sdPolygon(u, v, pts); }, {1, 1, 1, 0.95f});
        fill(cv, [](float u, float v) { return sdCircle(u, v, 0.5f, 0.5f, 0.08f); }, {1, 1, 1, 1});
        Register(cv, "spark", ppu);
    }
    {
        Canvas cv(s, s);
        paintShape(cv, [](float u, float v) { return sdCircle(u, v, 0.5f, 0.5f, 0.5f); }, [](float u, float v, float) {
            float r = len(u - 0.5f, v - 0.5f) / 0.5f;
            // The exponential alone would leave about 0.018 at the rim; the factor (1 - r) brings
            // it to exactly 0, so no disc edge shows.
            float a = std::exp(-r * r * 4.f) * (1 - r);
            return Col{1, 1, 1, a};
        });
        Register(cv, "glow", ppu);
    }

    // Board backdrop.
    {
        Canvas cv(256, 256);
        auto body = [](float u, float v) { return sdRoundBox(u, v, 0.5f, 0.49f, 0.45f, 0.45f, 0.16f); };
        // Shadow first, then body, then the light rim, since each covers what is below it.
        softShadow(cv, body, 0.f, 0.018f, {0, 0, 0, 0.55f}, 0.045f);
        fillV(cv, body, hex("#2E3578"), hex("#242860"), 0.04f, 0.94f);
        paintShape(cv, body, [&](float, float, float d) {
            float edge = 1.f - smooth(cv.aa, cv.aa * 3.f, -d);
            return Col{0.6f, 0.66f, 1.f, 0.35f * edge};
        });
        // Registered at its own pixel size, so the panel stays one unit wide whatever px is.
        Register(cv, "board_panel", 256);
    }
    {
        Canvas cv(8, 512, 512);
        const Col stops[3] = {hex("#0A0E2C"), hex("#211A5A"), hex("#4C2175")};
        // A constant negative distance counts as inside everywhere, so the whole canvas is filled.
        paintShape(cv, [](float, float) { return -1.f; }, [&](float, float v, float) {
            // Two blends that meet in the middle colour at v = 0.55. Both smooth steps are flat
            // there, so no band shows.
            return v < 0.55f ? mix(stops[0], stops[1], smooth(0.f, 0.55f, v)) : mix(stops[1], stops[2], smooth(0.55f, 1.f, v));
        });
        Register(cv, "bg_gradient", 512);
    }
}

void DrawHive(int px) {
    const float ppu = float(px);
    // The height of a pointy hexagon as wide as the canvas: 128 pixels wide gives 148 high.
    const int h = int(std::lround(px * 1.1547f));
    Frame f;
    f.hexagon = true;
    // Half the canvas height in canvas widths, about 0.578 at 128 x 148.
    f.cy = float(h) / float(px) * 0.5f;
    struct Named { const char* name; int colour; };
    // Some names end in an underscore and some do not. They are registered exactly as written, so
    // lookups must use the same spelling.
    const Named names[7] = {{"cyan_", 0}, {"deep blue_", 1}, {"green", 2}, {"orange_", 3},
                            {"red", 4},   {"violet", 5},     {"yellow", 6}};
    for (int brk = 0; brk < 2; ++brk)
        for (const Named& n : names) {
            Canvas cv(px, h, ppu);
            plainJewel(cv, f, BlockColour(n.colour), brk);
            Register(cv, std::string("hex/") + (brk ? "break_" : "") + n.name, ppu);
        }
    {
        Canvas cv(px, h, ppu);
        emptyCell(cv, f);
        Register(cv, "hex/cell_empty", ppu);
    }
    const RockField rocks = rockField(Canvas(px, h, ppu), f);
    // Hexagons get two rock stages, whole and once cracked, and no break look for them.
    for (int r = 0; r < 2; ++r) {
        Canvas cv(px, h, ppu);
        lavaStone(cv, f, rocks, r, false);
        Register(cv, "hex/rock_" + std::to_string(r + 1), ppu);
    }
}

}  // namespace scenes::art
