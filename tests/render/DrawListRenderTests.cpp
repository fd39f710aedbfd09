// Offscreen drawing of draw lists: what must be visible, not exact pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "RenderTestSupport.h"
#include "platform/sdl/DrawListRenderer.h"

using namespace engine;
using namespace render_test;

namespace {

// The same colour in two forms: kBg is compared with pixels read back, kBgColor is what the list
// is cleared with. Change both together.
const Rgba kBg{20, 24, 60, 255};
const Color kBgColor = Color::rgba8(20, 24, 60);
// Has to match the panel colour given in scene().
const Rgba kPanel{50, 200, 80, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

class DrawListRender : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixel checks below rely on this sprite having red at top left, green at top right,
        // blue at bottom left and yellow at bottom right.
        Sprites::add(quadSprite("test_quad"));
        Sprites::add(solidSprite("test_white", pack(255, 255, 255)));
    }
    // The sprite registry is shared by the whole process, so it is emptied to keep one test's
    // sprites out of the next.
    void TearDown() override { Sprites::clear(); }

    static DrawList list(int w, int h, Color clear) {
        DrawList l;
        l.width = w;
        l.height = h;
        l.clear = clear;
        return l;
    }

    // The scene of the overview test, also written as a PNG.
    static DrawList scene() {
        // Positions here are tied to the probes in the tests that draw this scene, so moving an
        // item means moving its probes.
        DrawList l = list(400, 300, kBgColor);
        l.items.push_back(panelItem({20, 20, 160, 100}, Color::rgba8(50, 200, 80), 24));
        l.items.push_back(spriteItem("test_quad", {200, 20, 64, 64}));
        DrawItem grey = spriteItem("test_quad", {280, 20, 64, 64});
        grey.grey = true;
        l.items.push_back(grey);
        DrawItem half = spriteItem("test_white", {200, 100, 100, 40});
        half.tint = Color::rgba8(255, 140, 0);
        half.fill = FillMethod::Horizontal;
        // The item is 100 wide from x 200, so half of it ends at x 250; the test probes 225 and
        // 275, one on either side.
        half.fillAmount = 0.5f;
        l.items.push_back(half);
        l.items.push_back(textItem("Fern ✔", {20, 150, 360, 60}, 40));
        l.items.push_back(textItem("<color=red>A</color>", {20, 220, 120, 70}, 56));
        return l;
    }
};

TEST_F(DrawListRender, SceneShowsEveryKindOfItem) {
    Image img = render(scene());

    EXPECT_TRUE(near(img.at(390, 290), kBg.r, kBg.g, kBg.b)) << img.at(390, 290);
    EXPECT_TRUE(near(img.at(5, 5), kBg.r, kBg.g, kBg.b));

    // Panel: its colour in the middle, background in the rounded-off corner, and
    // in-between shades along the arc (anti-aliased, not stair-stepped).
    EXPECT_TRUE(near(img.at(100, 70), kPanel.r, kPanel.g, kPanel.b)) << img.at(100, 70);
    // The corner arc has radius 24 around (44, 44). This pixel is about 32 away from that centre,
    // so it lies outside the panel's shape although it is inside its rectangle.
    EXPECT_TRUE(near(img.at(21, 21), kBg.r, kBg.g, kBg.b)) << img.at(21, 21);
    EXPECT_TRUE(near(img.at(100, 21), kPanel.r, kPanel.g, kPanel.b)) << "straight edge stays full";
    // Looks only at the square holding the top-left arc and counts pixels whose green is between
    // 44 and 180, clear of both the background's 24 and the panel's 200. A hard-edged corner would
    // have none.
    int blended = img.count({20, 20, 24, 24}, [](Rgba c) { return c.g > kBg.g + 20 && c.g < kPanel.g - 20; });
    EXPECT_GE(blended, 12);

    // Sprite quadrants where they were painted.
    EXPECT_TRUE(near(img.at(216, 36), 255, 0, 0)) << img.at(216, 36);
    EXPECT_TRUE(near(img.at(248, 36), 0, 255, 0)) << img.at(248, 36);
    EXPECT_TRUE(near(img.at(216, 68), 0, 0, 255)) << img.at(216, 68);
    EXPECT_TRUE(near(img.at(248, 68), 255, 255, 0)) << img.at(248, 68);

    // Grey sprite: every pixel neutral, but the quadrants keep distinct brightness.
    int coloured = img.count({280, 20, 64, 64}, [](Rgba c) {
        // A difference of one between channels is allowed for rounding.
        return std::abs(c.r - c.g) > 1 || std::abs(c.g - c.b) > 1;
    });
    EXPECT_EQ(coloured, 0);
    // Compares the former red quadrant with the former green one. Without this, a sprite painted
    // in one flat grey would pass the neutral check above.
    EXPECT_GT(std::abs(img.at(296, 36).r - img.at(328, 36).r), 40);

    // Half fill: the left half in the tint, the right half untouched.
    EXPECT_TRUE(near(img.at(225, 120), 255, 140, 0)) << img.at(225, 120);
    EXPECT_TRUE(near(img.at(275, 120), kBg.r, kBg.g, kBg.b)) << img.at(275, 120);

    // The text checks count pixels in each item's box instead of comparing glyph shapes, so they
    // do not hang on exact font rendering.
    EXPECT_GT(img.count({20, 150, 360, 60}, bright), 150);
    EXPECT_GT(img.count({20, 220, 120, 70}, redDominant), 100);
    EXPECT_EQ(img.count({20, 220, 120, 70}, bright), 0) << "the marked-up run replaces the white tint";
}

TEST_F(DrawListRender, PngHasTheListSize) {
    const std::string path = std::string(FC_BINARY_DIR) + "/render_tests_scene.png";
    // A picture left by an earlier run would otherwise let the load succeed even if nothing was
    // written this time.
    std::remove(path.c_str());
    ASSERT_TRUE(renderDrawListToPng(scene(), path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 400);
    EXPECT_EQ(loaded->h, 300);
    // Brings the loaded picture to four bytes per pixel in the order red, green, blue, alpha,
    // whatever format the PNG loader chose, so the rows can be copied straight into the image.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(rgba, nullptr);
    Image img{rgba->w, rgba->h, {}};
    img.px.resize(size_t(img.w) * img.h);
    // Copied row by row because a surface row may be padded: pitch can be larger than four times
    // the width.
    for (int y = 0; y < img.h; ++y)
        SDL_memcpy(&img.px[size_t(y) * img.w], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, img.w * 4);
    EXPECT_TRUE(near(img.at(100, 70), kPanel.r, kPanel.g, kPanel.b)) << img.at(100, 70);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

TEST_F(DrawListRender, RejectsWhatCannotBeDrawn) {
    std::vector<uint32_t> px;
    // A list without any width has nothing to draw on and must be refused, not answered with an
    // empty picture.
    EXPECT_FALSE(renderDrawListToPixels(list(0, 10, kBgColor), px));
    EXPECT_FALSE(renderDrawListToPng(list(10, 10, kBgColor), "/nonexistent-dir/x.png"));

    // Unknown sprites and degenerate items leave the background alone.
    DrawList l = list(40, 40, kBgColor);
    l.items.push_back(spriteItem("no_such_sprite", {0, 0, 40, 40}));
    l.items.push_back(spriteItem("test_white", {0, 0, 0, 40}));
    l.items.push_back(panelItem({0, 0, 40, 40}, Color::white().withAlpha(0), 4));
    l.items.push_back(textItem("", {0, 0, 40, 40}, 20));
    l.items.push_back(textItem("x", {0, 0, 40, 40}, 0));
    Image img = render(l);
    // The tolerance is 0 here, so a single pixel off by one step already fails.
    EXPECT_EQ(img.count({0, 0, 40, 40}, [](Rgba c) { return !near(c, kBg.r, kBg.g, kBg.b, 0); }), 0);
}

// One pixel of the result and the colour expected there.
struct Probe {
    int x, y;
    Rgba want;
};
struct SpriteCase {
    const char* name;
    FillMethod fill;
    float amount;
    bool flipX;
    // In degrees, counter-clockwise when positive, as the turned cases show.
    float rotation;
    std::vector<Probe> probes;
};

// Makes GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

// The quad sprite spans (10,10)-(90,90); probes sit in quadrant centres unless noted.
const SpriteCase kSpriteCases[] = {
    {"whole", FillMethod::None, 0.f, false, 0, {{30, 30, kRed}, {70, 30, kGreen}, {30, 70, kBlue}, {70, 70, kYellow}}},
    {"horizontal half", FillMethod::Horizontal, 0.5f, false, 0,
     {{30, 30, kRed}, {30, 70, kBlue}, {70, 30, kBlack}, {70, 70, kBlack}}},
    {"horizontal half flipped", FillMethod::Horizontal, 0.5f, true, 0,
     {{30, 30, kGreen}, {30, 70, kYellow}, {70, 30, kBlack}, {70, 70, kBlack}}},
    {"horizontal empty", FillMethod::Horizontal, 0.f, false, 0, {{30, 30, kBlack}, {70, 70, kBlack}}},
    {"vertical quarter", FillMethod::Vertical, 0.25f, false, 0,
     {{30, 82, kBlue}, {70, 82, kYellow}, {30, 62, kBlack}, {30, 30, kBlack}}},
    {"vertical full", FillMethod::Vertical, 1.f, false, 0, {{30, 30, kRed}, {70, 70, kYellow}}},
    {"radial quarter", FillMethod::Radial360, 0.25f, false, 0,
     {{70, 30, kGreen}, {30, 30, kBlack}, {30, 70, kBlack}, {70, 70, kBlack}}},
    {"radial half", FillMethod::Radial360, 0.5f, false, 0,
     {{70, 30, kGreen}, {70, 70, kYellow}, {30, 30, kBlack}, {30, 70, kBlack}}},
    {"radial three quarters", FillMethod::Radial360, 0.75f, false, 0,
     {{70, 30, kGreen}, {70, 70, kYellow}, {30, 70, kBlue}, {30, 30, kBlack}}},
    {"radial just past top", FillMethod::Radial360, 0.05f, false, 0, {{54, 14, kGreen}, {46, 14, kBlack}}},
    {"radial empty", FillMethod::Radial360, 0.f, false, 0, {{70, 30, kBlack}}},
    // A quarter turn counter-clockwise: the top-left quadrant ends bottom-left.
    {"turned 90", FillMethod::None, 0.f, false, 90,
     {{30, 70, kRed}, {30, 30, kGreen}, {70, 30, kYellow}, {70, 70, kBlue}}},
    {"turned 90 radial quarter", FillMethod::Radial360, 0.25f, false, 90,
     {{30, 30, kGreen}, {70, 30, kBlack}, {30, 70, kBlack}}},
};

// Combines the fixture's registered sprites with one table row per test.
class SpriteFill : public DrawListRender, public ::testing::WithParamInterface<SpriteCase> {};

// Horizontal fills grow from the left and vertical ones from the bottom: a quarter of 80 is 20, so
// y 70 to 90 is drawn, with 82 inside and 62 outside. Radial fills run clockwise from the top:
// 0.05 is 18 degrees, and the probe at (54, 14) lies about 6 degrees past the top while (46, 14)
// lies before it.
TEST_P(SpriteFill, ShowsOnlyTheFilledPart) {
    const SpriteCase& c = GetParam();
    DrawList l = list(100, 100, Color::black());
    DrawItem it = spriteItem("test_quad", {10, 10, 80, 80});
    it.fill = c.fill;
    it.fillAmount = c.amount;
    // The flip mirrors the picture but not the fill: the flipped half still shows on the left, now
    // with green and yellow.
    it.flipX = c.flipX;
    // The turn carries the filled part along: a radial quarter leaves the top-right quadrant, and
    // after 90 degrees that green piece sits at top left.
    it.rotation = c.rotation;
    l.items.push_back(it);
    Image img = render(l);
    for (const Probe& p : c.probes) {
        // The black clear colour doubles as the expected colour wherever the sprite must not be
        // drawn.
        EXPECT_TRUE(near(img.at(p.x, p.y), p.want.r, p.want.g, p.want.b, 12))
            << "at " << p.x << "," << p.y << " got " << img.at(p.x, p.y) << " want " << p.want;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "horizontal half"
// becomes "horizontal_half". Names in the table must still differ after this replacement.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteFill, ::testing::ValuesIn(kSpriteCases), [](const ::testing::TestParamInfo<SpriteCase>& p) {
    std::string n = p.param.name;
    for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

TEST_F(DrawListRender, TintMultipliesAndAlphaBlends) {
    DrawList l = list(60, 20, Color::black());
    DrawItem red = spriteItem("test_white", {0, 0, 20, 20});
    // Half-transparent red over black gives 255 times 0.5, about 128, with the other channels at
    // zero.
    red.tint = Color(1, 0, 0, 0.5f);
    l.items.push_back(red);
    DrawItem greyTinted = spriteItem("test_quad", {20, 0, 20, 20});
    greyTinted.grey = true;
    greyTinted.tint = Color(1, 0.2f, 0.2f);  // the grey material keeps only the brightness
    l.items.push_back(greyTinted);
    l.items.push_back(panelItem({40, 0, 20, 20}, Color(0, 0, 1, 0.5f), 0));
    Image img = render(l);
    EXPECT_TRUE(near(img.at(10, 10), 128, 0, 0, 4)) << img.at(10, 10);
    // Lies in the quadrant that is red in the sprite. Equal channels show that neither the
    // sprite's red nor the reddish tint came through, and the lower bound that something was drawn
    // at all.
    Rgba g = img.at(25, 5);
    EXPECT_TRUE(g.r == g.g && g.g == g.b && g.r > 10) << g;
    EXPECT_TRUE(near(img.at(50, 10), 0, 0, 128, 4)) << img.at(50, 10);
}

TEST_F(DrawListRender, SheetFrameDrawsOnlyItsPartOfTheSprite) {
    // The quad's right half (green over yellow) as a frame of a two-frame sheet.
    DrawList l = list(40, 40, Color::black());
    DrawItem frame = spriteItem("test_quad", {0, 0, 40, 40});
    // The frame is x, y, width and height as fractions of the sprite: start halfway across and
    // take the full height.
    frame.uv = {0.5f, 0, 0.5f, 1};
    l.items.push_back(frame);
    Image img = render(l);
    // With the whole sprite drawn this pixel would be red; green at both x 5 and x 35 shows that
    // the half was stretched over the full item.
    EXPECT_TRUE(near(img.at(5, 5), 0, 255, 0)) << img.at(5, 5);
    EXPECT_TRUE(near(img.at(35, 5), 0, 255, 0)) << img.at(35, 5);
    EXPECT_TRUE(near(img.at(5, 35), 255, 255, 0)) << img.at(5, 35);
}

TEST_F(DrawListRender, PanelFillCropsLikeAnEnergyBar) {
    DrawList l = list(100, 40, Color::black());
    DrawItem bar = panelItem({10, 10, 80, 20}, Color::rgba8(255, 200, 0), 8);
    bar.fill = FillMethod::Horizontal;
    // Half of 80 from x 10 ends at x 50, so 49 must be filled and 51 empty.
    bar.fillAmount = 0.5f;
    l.items.push_back(bar);
    DrawItem up = panelItem({0, 0, 6, 40}, Color::white(), 2);
    up.fill = FillMethod::Vertical;
    // A quarter of 40 is 10, counted from the bottom: y 30 to 40 is filled, so 35 is white and 25
    // stays black.
    up.fillAmount = 0.25f;
    l.items.push_back(up);
    Image img = render(l);
    EXPECT_TRUE(near(img.at(30, 20), 255, 200, 0)) << img.at(30, 20);
    EXPECT_TRUE(near(img.at(49, 20), 255, 200, 0)) << img.at(49, 20);
    EXPECT_TRUE(near(img.at(51, 20), 0, 0, 0)) << img.at(51, 20);
    EXPECT_TRUE(near(img.at(3, 35), 255, 255, 255)) << img.at(3, 35);
    EXPECT_TRUE(near(img.at(3, 25), 0, 0, 0)) << img.at(3, 25);
}

TEST_F(DrawListRender, SpriteIsUploadedAgainWhenItsVersionChanges) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr);
    // A software renderer draws into the surface's own memory, so the test can read the result
    // without a window.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    auto pixelAt00 = [&] {
        // SDL may queue drawing commands; without the flush the surface could still hold the
        // picture from before.
        SDL_RenderFlush(r);
        return static_cast<uint32_t*>(surface->pixels)[0];
    };
    DrawList l = list(8, 8, Color::black());
    l.items.push_back(spriteItem("changing", {0, 0, 8, 8}));
    {
        // Created on the renderer, so the inner block ends its life before SDL_DestroyRenderer
        // runs.
        sdl::DrawListRenderer drawer(r);
        SpriteAsset a = solidSprite("changing", pack(255, 0, 0));
        Sprites::add(a);
        drawer.draw(l);
        EXPECT_EQ(pixelAt00(), pack(255, 0, 0));

        a.pixels.assign(a.pixels.size(), pack(0, 0, 255));
        // The name stays the same, so the version is the sign that the pixels are new. The same
        // drawer is used for both draws; a fresh one would have no earlier upload to replace.
        a.version = 1;
        Sprites::add(a);
        drawer.draw(l);
        EXPECT_EQ(pixelAt00(), pack(0, 0, 255));
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// Text: where the glyphs land, in which colours.
const Rect kTextBox{20, 10, 260, 80};
// Draws a single text item on a 300 by 100 canvas. With kTextBox the middle is at (150, 50), which
// the position checks below count on. The item is taken by value, so a test can change its own
// copy between calls.
Image renderText(DrawItem text, Color clear = Color::black()) {
    DrawList l;
    l.width = 300;
    l.height = 100;
    l.clear = clear;
    l.items.push_back(std::move(text));
    return render(l);
}
// The threshold leaves out faint anti-aliased edges. It suits a black background only: mid-grey
// sums to 384 and would count as ink itself.
bool ink(Rgba c) { return c.r + c.g + c.b > 200; }

struct AlignCase {
    TextAlign align;
    float expectX0, expectX1;  // where the ink may start and end
};

// Serves both as the name generator of the suite and, through PrintTo, for failure messages.
std::string alignName(const ::testing::TestParamInfo<AlignCase>& info) {
    switch (info.param.align) {
        case TextAlign::Left: return "Left";
        case TextAlign::Center: return "Center";
        case TextAlign::Right: return "Right";
    }
    return "?";
}
// alignName reads only the parameter, so the index in this made-up info can be anything.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << alignName({c, 0}); }

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

// The box spans x 20 to 280, and each window is 120 wide: against the left edge, around the centre
// at 150, or against the right edge. A line placed by another alignment would start or end outside
// its window.
TEST_P(TextAlignment, PlacesTheLineInsideTheBox) {
    DrawItem t = textItem("Score", kTextBox, 32);
    t.align = GetParam().align;
    Image img = renderText(t);
    auto b = img.bounds({0, 0, 300, 100}, ink);
    ASSERT_TRUE(b.has_value());
    EXPECT_GE(b->x0, GetParam().expectX0);
    EXPECT_LE(b->x1, GetParam().expectX1);
    // Makes sure that a whole word was drawn; a few stray pixels could fit into any of the
    // windows.
    EXPECT_GT(b->width(), 60);
    // Vertically centred: cap letters sit around the box's middle.
    float mid = (b->y0 + b->y1) / 2.f;
    // The leeway of 6 covers the gap between the middle of the visible letters and that of the
    // font's line.
    EXPECT_NEAR(mid, kTextBox.center().y, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::Left, 20, 140},
                                           AlignCase{TextAlign::Center, 90, 210},
                                           AlignCase{TextAlign::Right, 160, 280}),
                         alignName);

TEST(TextRender, LinesStackAroundTheMiddle) {
    Image one = renderText(textItem("AB", kTextBox, 24));
    Image two = renderText(textItem("AB\nAB", kTextBox, 24));
    auto b1 = one.bounds({0, 0, 300, 100}, ink), b2 = two.bounds({0, 0, 300, 100}, ink);
    ASSERT_TRUE(b1 && b2);
    // The ink of two lines covers one letter height plus one line step. Being more than twice a
    // single letter height means that there is a gap between the lines.
    EXPECT_GT(b2->height(), 2 * b1->height());
    EXPECT_NEAR((b2->y0 + b2->y1) / 2.f, kTextBox.center().y, 6);
    EXPECT_NEAR(b2->x0, b1->x0, 1) << "each line is centred on its own";
}

TEST(TextRender, RichRunsSitSideBySideInTheirColours) {
    Image img = renderText(textItem("<color=red>AA</color>BB", kTextBox, 40));
    auto red = img.bounds({0, 0, 300, 100}, redDominant), white = img.bounds({0, 0, 300, 100}, bright);
    ASSERT_TRUE(red && white);
    // The last red column lies before the first white one, so the runs keep their order and do not
    // overlap.
    EXPECT_LT(red->x1, white->x0);

    // Without rich text the markup is drawn as it is, in the tint.
    DrawItem plain = textItem("<color=red>AA</color>", kTextBox, 16);
    plain.rich = false;
    Image raw = renderText(plain);
    EXPECT_EQ(raw.count({0, 0, 300, 100}, redDominant), 0);
    // Two letters at size 16 could not be this wide, so the tags themselves must have been drawn.
    EXPECT_GT(raw.bounds({0, 0, 300, 100}, ink)->width(), 150);
}

TEST(TextRender, OutlineDrawsBehindInItsColour) {
    // Mid-grey behind the text lets both the black outline and the white fill be told from the
    // background.
    const Color grey = Color::rgba8(128, 128, 128);
    DrawItem t = textItem("Ok", kTextBox, 40);
    auto dark = [](Rgba c) { return c.r < 40 && c.g < 40 && c.b < 40; };
    // The check without an outline comes first: since it finds no dark pixels, those counted later
    // must come from the outline.
    EXPECT_EQ(renderText(t, grey).count({0, 0, 300, 100}, dark), 0);
    t.outline = Color::black();
    Image img = renderText(t, grey);
    EXPECT_GT(img.count({0, 0, 300, 100}, dark), 60);
    EXPECT_GT(img.count({0, 0, 300, 100}, bright), 60) << "the fill stays on top";
}

TEST(TextRender, TickAndBoldHaveTheirOwnGlyphs) {
    // A glyph the font lacks draws a placeholder box; the tick must not look like it.
    Image tick = renderText(textItem("✔", kTextBox, 40));
    Image missing = renderText(textItem("\xee\x80\x80", kTextBox, 40));  // U+E000
    EXPECT_GT(tick.count({0, 0, 300, 100}, ink), 100);
    // Text, box and size are the same but for the character, so equal pictures would mean that the
    // tick fell back to the placeholder.
    EXPECT_NE(tick.px, missing.px);

    DrawItem bold = textItem("Fern Castle", kTextBox, 30);
    bold.bold = true;
    auto wRegular = renderText(textItem("Fern Castle", kTextBox, 30)).bounds({0, 0, 300, 100}, ink)->width();
    auto wBold = renderText(bold).bounds({0, 0, 300, 100}, ink)->width();
    // Both draw the same words at the same size, so the extra width can only come from the bold
    // setting.
    EXPECT_GT(wBold, wRegular);
}

TEST(TextRender, FadedTintFadesColouredRuns) {
    Image img = renderText(textItem("<color=red>AA</color>", kTextBox, 40, Color(1, 1, 1, 0.25f)));
    // Uses its own low threshold, because red at a quarter of its strength is far too dim to count
    // as ink.
    auto b = img.bounds({0, 0, 300, 100}, [](Rgba c) { return c.r > 30; });
    ASSERT_TRUE(b.has_value());
    int maxRed = 0;
    for (int y = b->y0; y <= b->y1; ++y)
        for (int x = b->x0; x <= b->x1; ++x) maxRed = std::max(maxRed, img.at(x, y).r);
    // Full red at alpha 0.25 over black is 255 times 0.25, about 64. The brightest pixel is
    // compared because the edges of the letters are dimmer still; a run that ignored the tint's
    // alpha would reach 255.
    EXPECT_NEAR(maxRed, 64, 6);
}

}  // namespace
