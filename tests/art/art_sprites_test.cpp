// The start-up sprites: every name the game reads back, their sizes and the properties
// the board relies on (opaque blocks with clear corners, distinct colours, brighter
// break looks, distinct icon silhouettes).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Render.h"
#include "scenes/art/Art.h"

namespace {

using engine::SpriteAsset;
using engine::Sprites;

// Not the default size, so nothing silently depends on 128.
constexpr int kPx = 96;
constexpr int kHalf = kPx / 2;
// For kPx = 96 the product is 110.85, which rounds to 111 rows. Plain truncation would give 110
// and fail the exact height checks on the hex sprites.
const int kHexH = int(std::lround(kPx * 1.1547));

struct Rgba {
    float r, g, b, a;
};
// Pixels are packed with red in the lowest byte and alpha in the highest, so 0xFF0000FF reads as
// opaque red. Channels come back in 0 to 1. There is no bounds check, so x and y must lie inside
// the sprite.
Rgba at(const SpriteAsset& s, int x, int y) {
    uint32_t p = s.pixels[size_t(y) * s.width + x];
    return {float(p & 255) / 255.f, float((p >> 8) & 255) / 255.f, float((p >> 16) & 255) / 255.f, float(p >> 24) / 255.f};
}
// Hue in degrees from 0 up to 360, or -1 for a grey, where the largest and smallest channel are
// equal and the division by d would fail.
float hueDeg(float r, float g, float b) {
    float mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b)), d = mx - mn;
    if (d <= 1e-6f) return -1.f;
    // Adding 6 before the fmod keeps reddish colours with more blue than green positive: a
    // quotient of -0.5 becomes 5.5, which is 330 degrees instead of -30.
    float h = mx == r ? std::fmod((g - b) / d + 6.f, 6.f) : (mx == g ? (b - r) / d + 2.f : (r - g) / d + 4.f);
    return h * 60.f;
}
// Takes the shorter way round the colour circle, so 350 and 10 are 20 degrees apart, not 340.
float hueGap(float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, 360.f - d);
}
// Expects "#RRGGBB"; byte(i) skips the hash and parses two hex digits. "#FAA537" gives 250, 165,
// 55, and so a hue of about 34 degrees.
float hexHue(const char* html) {
    auto byte = [&](int i) { return float(std::stoi(std::string(html + 1 + i, 2), nullptr, 16)) / 255.f; };
    return hueDeg(byte(0), byte(2), byte(4));
}
/// Mean luma of the clearly opaque pixels.
float meanLuma(const SpriteAsset& s) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            Rgba c = at(s, x, y);
            // Transparent corners and soft edges are left out, so the mean describes the block's
            // colour and not how much of its box it fills.
            if (c.a < 0.5f) continue;
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            ++n;
        }
    return n ? float(sum / n) : 0.f;
}

// Throws on an unknown name, so the test fails with that name instead of dereferencing null. The
// reference points into the sprite store and should not be kept across Sprites::clear().
const SpriteAsset& sprite(const std::string& name) {
    const SpriteAsset* s = Sprites::get(name);
    if (!s) throw std::runtime_error("missing sprite " + name);
    return *s;
}

// The order matters: entry i here and in kHiveColours is checked against kHtml[i], and shard
// frames 0 to 6 use the same index. The trailing underscores are part of the names, and the two
// lists differ in them.
const std::vector<std::string> kColours = {"blue_", "deep blue_", "green_", "orange_", "red_", "violet_", "yellow_"};
const std::vector<std::string> kHiveColours = {"cyan_", "deep blue_", "green", "orange_", "red", "violet", "yellow"};
const char* kHtml[7] = {"#3AFFFF", "#0D59D2", "#62D43B", "#FAA537", "#F10000", "#EF2BC6", "#FFF748"};

std::vector<std::string> squareBlocks(bool withBreak) {
    std::vector<std::string> out = kColours;
    for (const char* n : {"heart_", "bell_", "rock_1", "rock_2", "rock_3", "time_", "no_color_"}) out.push_back(n);
    if (withBreak) {
        // The count is fixed before the loop because the loop appends to the same vector; testing
        // against out.size() would never end. The 14 plain names become 28.
        const size_t plain = out.size();
        for (size_t i = 0; i < plain; ++i) out.push_back("break_" + out[i]);
    }
    return out;
}
// The empty cell and the two rocks have no break look here, while each of the seven colours brings
// a plain and a break name, 17 names in all.
std::vector<std::string> hexBlocks() {
    std::vector<std::string> out = {"hex/cell_empty", "hex/rock_1", "hex/rock_2"};
    for (const std::string& c : kHiveColours) {
        out.push_back("hex/" + c);
        out.push_back("hex/break_" + c);
    }
    return out;
}
const std::vector<std::string> kIcons = {
    "icon_pause", "icon_music", "icon_music_off", "icon_sfx",    "icon_sfx_off", "icon_home",
    "icon_replay", "icon_close", "icon_share",    "icon_trophy", "icon_lock",    "icon_replace",
    "icon_rotate", "icon_same_color", "icon_time", "icon_play"};

class ArtSprites : public ::testing::Test {
protected:
    // Runs once for the whole suite. The sprite store is global, so the tests share this one
    // drawing and must leave a full set behind.
    static void SetUpTestSuite() {
        Sprites::clear();
        scenes::art::GenerateSprites(kPx);
    }
};

TEST_F(ArtSprites, EveryNameIsRegisteredWithItsSize) {
    struct Want {
        std::string name;
        int w, h;
    };
    std::vector<Want> want;
    for (const std::string& n : squareBlocks(true)) want.push_back({n, kPx, kPx});
    for (const std::string& n : hexBlocks()) want.push_back({n, kPx, kHexH});
    for (const char* n : {"magic_", "cell_empty", "rocket_vertical", "rocket_horizontal", "rocket_cross", "bomb", "clock",
                          "heart", "bell", "energy", "axe", "star"})
        want.push_back({n, kPx, kPx});
    for (const std::string& n : kIcons) want.push_back({n, kPx, kPx});
    for (const char* n : {"shard", "spark", "glow", "badge"}) want.push_back({n, kHalf, kHalf});
    // Sixteen square frames side by side: 768 by 48 pixels at kPx = 96.
    want.push_back({"shard_sheet", 16 * kHalf, kHalf});
    want.push_back({"rocket_flight", kHalf, 2 * kPx});
    want.push_back({"board_panel", 256, 256});
    want.push_back({"bg_gradient", 8, 512});
    want.push_back({"button", 256, 112});
    want.push_back({"button_round", 128, 128});
    want.push_back({"bar_bg", 256, 32});
    want.push_back({"bar_fill", 256, 32});
    want.push_back({"panel", 512, 512});
    want.push_back({"ribbon", 512, 128});
    want.push_back({"logo_fern", 256, 256});

    for (const Want& w : want) {
        SCOPED_TRACE(w.name);
        const SpriteAsset* s = Sprites::get(w.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width, w.w);
        EXPECT_EQ(s->height, w.h);
        ASSERT_EQ(s->pixels.size(), size_t(s->width) * size_t(s->height));
        EXPECT_GT(s->pixelsPerUnit, 0.f);
        int visible = 0;
        // Counts pixels with alpha above 32 of 255. More than a twentieth must pass, over 460 of
        // the 9216 pixels in a 96 by 96 sprite, so a registered but blank image fails.
        for (uint32_t p : s->pixels) visible += (p >> 24) > 32;
        EXPECT_GT(visible, int(s->pixels.size()) / 20);
    }
    // Cell-sized sprites are one world unit.
    EXPECT_FLOAT_EQ(sprite("red_").worldSize().x, 1.f);
    EXPECT_FLOAT_EQ(sprite("hex/red").worldSize().x, 1.f);
}

TEST_F(ArtSprites, BlocksAreOpaqueInsideAndClearInTheCorners) {
    std::vector<std::string> names = squareBlocks(true);
    names.push_back("magic_");
    names.push_back("cell_empty");
    for (const std::string& n : hexBlocks()) names.push_back(n);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const SpriteAsset& s = sprite(n);
        EXPECT_EQ(at(s, s.width / 2, s.height / 2).a, 1.f);
        for (auto [x, y] : {std::pair{0, 0}, {s.width - 1, 0}, {0, s.height - 1}, {s.width - 1, s.height - 1}})
            EXPECT_EQ(at(s, x, y).a, 0.f);
    }
    // A pointy-top hexagon leaves the whole corner region of its box empty.
    const SpriteAsset& hex = sprite("hex/red");
    // On the 96 by 111 box this is pixel (12, 11). The sloping upper edge reaches that column only
    // about 21 rows down, so the pixel lies outside, while the one below at the same height in the
    // middle column lies inside.
    EXPECT_EQ(at(hex, hex.width / 8, hex.height / 10).a, 0.f);
    EXPECT_EQ(at(hex, hex.width / 2, hex.height / 10).a, 1.f);
}

TEST_F(ArtSprites, ColourBlocksShowTheirOwnHue) {
    // Runs the same checks on the square and the hive set. The index i ties each name to its
    // reference colour, so both lists have to stay in kHtml order.
    for (const auto& [names, prefix] : {std::pair{kColours, std::string()}, std::pair{kHiveColours, std::string("hex/")}}) {
        std::vector<float> hues;
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(prefix + names[i]);
            const SpriteAsset& s = sprite(prefix + names[i]);
            Rgba c = at(s, s.width / 2, s.height / 2);
            float h = hueDeg(c.r, c.g, c.b);
            EXPECT_LT(hueGap(h, hexHue(kHtml[i])), 12.f) << "hue " << h;
            hues.push_back(h);
        }
        // The 12 degree tolerance alone does not keep colours apart: orange at about 34 and yellow
        // at about 57 could both drift to nearly 46 and still pass, hence the pairwise check.
        for (size_t i = 0; i < hues.size(); ++i)
            for (size_t j = i + 1; j < hues.size(); ++j) EXPECT_GT(hueGap(hues[i], hues[j]), 10.f) << i << " vs " << j;
    }
}

TEST_F(ArtSprites, BreakLooksAreBrighter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& n : squareBlocks(false)) pairs.push_back({n, "break_" + n});
    for (const std::string& c : kHiveColours) pairs.push_back({"hex/" + c, "hex/break_" + c});
    for (const auto& [plain, brk] : pairs) {
        SCOPED_TRACE(brk);
        // The margin is on the 0 to 1 luma scale, so a difference too small to notice does not
        // count as brighter.
        EXPECT_GT(meanLuma(sprite(brk)), meanLuma(sprite(plain)) + 0.03f);
    }
}

TEST_F(ArtSprites, ShardSheetHasSixteenTintedFrames) {
    const SpriteAsset& sheet = sprite("shard_sheet");
    // Must hold before frames are addressed: the sheet height doubles as the frame width, and
    // frame f starts at column f * s.
    ASSERT_EQ(sheet.width, 16 * sheet.height);
    const int s = sheet.height;
    // Averages the nearly opaque pixels of one frame. The returned alpha is not an alpha but the
    // share of the frame those pixels cover; a frame with none reports 0 and fails the coverage
    // check.
    auto frameMean = [&](int f) {
        double r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                Rgba c = at(sheet, f * s + x, y);
                if (c.a < 0.9f) continue;
                r += c.r, g += c.g, b += c.b, n += 1;
            }
        return Rgba{float(r / n), float(g / n), float(b / n), float(n / (s * s))};
    };
    for (int f = 0; f < 16; ++f) {
        SCOPED_TRACE(f);
        Rgba m = frameMean(f);
        EXPECT_GT(m.a, 0.2f);  // a real shard in every frame
        if (f < 7) {
            EXPECT_LT(hueGap(hueDeg(m.r, m.g, m.b), hexHue(kHtml[f])), 15.f);
        }
        // Frames 8 to 15 repeat frames 0 to 7 in a lighter tone, so frame 10 is compared with
        // frame 2.
        if (f >= 8) {
            Rgba dark = frameMean(f - 8);
            EXPECT_GT(m.r + m.g + m.b, dark.r + dark.g + dark.b);
        }
    }
    Rgba lava = frameMean(7);
    EXPECT_TRUE(lava.r > lava.g && lava.g > lava.b);  // brown
}

TEST_F(ArtSprites, IconSilhouettesAreDistinct) {
    auto mask = [](const SpriteAsset& s) {
        std::vector<bool> m(s.pixels.size());
        // A pixel belongs to the silhouette only when it is nearly opaque and its red channel, the
        // low byte, is high. Dark or faint pixels stay off, so two icons cannot differ merely by
        // their shading.
        for (size_t i = 0; i < m.size(); ++i) m[i] = (s.pixels[i] >> 24) > 200 && (s.pixels[i] & 255) > 200;
        return m;
    };
    std::vector<std::vector<bool>> masks;
    for (const std::string& n : kIcons) {
        SCOPED_TRACE(n);
        masks.push_back(mask(sprite(n)));
        size_t on = 0;
        for (bool b : masks.back()) on += b;
        // At 96 by 96 the silhouette must have more than 460 and fewer than 5529 pixels, which
        // rules out both an empty mask and one that is mostly filled.
        EXPECT_GT(on, masks.back().size() * 5 / 100);
        EXPECT_LT(on, masks.back().size() * 60 / 100);
    }
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            size_t diff = 0;
            // Comparing by index relies on the icons sharing one size, which the size test checks.
            // More than 276 of 9216 pixels must differ.
            for (size_t k = 0; k < masks[i].size(); ++k) diff += masks[i][k] != masks[j][k];
            EXPECT_GT(diff, masks[i].size() * 3 / 100) << kIcons[i] << " looks like " << kIcons[j];
        }
}

TEST_F(ArtSprites, DrawingIsRepeatable) {
    // The families are drawn in parallel; the result must not depend on timing.
    const std::vector<uint32_t> red = sprite("red_").pixels, logo = sprite("logo_fern").pixels;
    // The two pixel vectors above are copies, so the first drawing survives the clear and can be
    // compared with the second. Drawing again at kPx also restores the shared set for tests that
    // run later.
    const size_t count = Sprites::names().size();
    Sprites::clear();
    scenes::art::GenerateSprites(kPx);
    EXPECT_EQ(Sprites::names().size(), count);
    EXPECT_EQ(sprite("red_").pixels, red);
    EXPECT_EQ(sprite("logo_fern").pixels, logo);
}

}  // namespace
