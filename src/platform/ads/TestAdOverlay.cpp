/*
 * Builds the full-screen test advert out of UI objects and plays it, and supplies the icons and
 * texts of the native adverts. buildTestAdOverlay assembles the tree and hands the moving parts to
 * a TestAdOverlay component, whose Update works out progress, countdown and motion from the real
 * time since the start. The overlay does not close itself: the buttons and the end of play call
 * hooks, and their owner destroys the tree. Icons are computed pixel by pixel from signed
 * distances.
 */
#include "platform/ads/TestAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/Render.h"
#include "platform/World.h"

namespace engine::ads {

namespace {

constexpr float kPi = 3.14159265f;


UIImage* panel(GameObject* g, Color color, float radius, bool blocksInput = false) {
    auto* img = g->addComponent<UIImage>();
    img->color = color;
    img->cornerRadius = radius;
    img->raycastTarget = blocksInput;
    return img;
}

UIText* label(GameObject* g, const std::string& text, float size, Color color, bool bold = false) {
    auto* t = g->addComponent<UIText>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

GameObject* button(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
                   const std::string& text, float fontSize, Color textColor, std::function<void()> onClick) {
    GameObject* g = createUIObject(name, &parent->transform(), anchor, pos, size);
    // Half the height as radius gives round ends: the 300 by 80 skip button becomes a pill, the
    // 116 by 116 close button a circle.
    panel(g, color, size.y / 2, true);
    auto* b = g->addComponent<UIButton>();
    b->handlerName = name;
    b->onClick = std::move(onClick);
    GameObject* t = createUIObject("Label", &g->transform(), {0.5f, 0.5f}, {0, 0}, size);
    t->getComponent<UIRect>()->stretch = true;
    label(t, text, fontSize, textColor, true);
    return g;
}

/// Plays the advert: progress, countdown and a little animation, all in real time.
class TestAdOverlay : public Component {
public:
    AdKind kind = AdKind::Interstitial;
    double start = 0;
    double seconds = 5;
    OverlayHooks hooks;
    Ref<UIImage> progress;
    Ref<UIText> countdown;
    // closeButton starts inactive and takes over from skipButton at the end. skipButton stays null
    // for an interstitial, so Update has to check it.
    Ref<GameObject> closeButton, skipButton, sun;
    Ref<GameObject> blocks[3];
    bool finished = false;

    void Update() override {
        double elapsed = World::current().time().realtime - start;
        float t = float(elapsed);
        if (auto* p = progress.get()) p->fillAmount = clamp01(float(elapsed / seconds));
        for (int i = 0; i < 3; ++i)
            if (GameObject* b = blocks[i].get()) {
                // Each block hops on the positive half of a 0.8 Hz sine and rests for the other
                // half, a cycle of 1.25 s. The 0.9 rad shift delays each block by about 0.18 s; y
                // runs from -105 to 5.
                float hop = std::max(0.f, std::sin(t * 2.f * kPi * 0.8f - float(i) * 0.9f));
                b->transform().localPosition.y = -105.f + 110.f * hop;
            }
        if (GameObject* s = sun.get()) {
            float k = 1.f + 0.06f * std::sin(t * 2.f * kPi * 0.5f);
            s->transform().localScale = {k, k};
        }
        // finished latches the end so that the hook fires once, and it is set before the countdown
        // below so the text changes in the same frame. The tolerance accepts a time that falls a
        // rounding error short.
        if (!finished && elapsed + 1e-6 >= seconds) {
            finished = true;
            if (hooks.playedToEnd) hooks.playedToEnd();
            if (GameObject* c = closeButton.get()) c->setActive(true);
            if (GameObject* s = skipButton.get()) s->setActive(false);
        }
        if (auto* c = countdown.get()) {
            // Rounds up, so of 5 s an elapsed 0 shows 5, 1.0 shows 4 and 4.2 shows 1. Subtracting
            // 1e-6 keeps a remainder a hair above 4 from showing as 5, and matches the finish
            // test.
            int left = int(std::ceil(seconds - elapsed - 1e-6));
            if (finished) c->text = kind == AdKind::Rewarded ? "Reward earned \u2714" : "Thanks for watching";
            else if (kind == AdKind::Rewarded) c->text = "Reward in " + std::to_string(left) + " s";
            else c->text = "Advert ends in " + std::to_string(left) + " s";
        }
    }
};

// ---- textures ----

uint32_t pack(float r, float g, float b, float a) {
    // Red goes into the lowest byte and alpha into the highest, so opaque red is 0xFF0000FF. The
    // clamp keeps a value above 1 from spilling into the next channel.
    auto byte = [](float v) { return uint32_t(std::lround(clamp01(v) * 255.f)); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

// -0.5 or less gives 1, 0 gives 0.5, and 0.5 or more gives 0, which smooths an edge over one
// pixel.
float coverage(float d) { return clamp01(0.5f - d); }  // signed distance in pixels -> alpha

// Takes the centre, half sizes and corner radius; negative inside, 0 on the edge. For the icon
// tile (half size 46, radius 22) a point 46 beside the centre has qx 22 and qy -24, giving 22 + 0
// - 22 = 0; the centre gives -24 - 22 = -46. r must not exceed hw or hh.
float sdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

/// A rounded tile in `base` with a white emblem given as a distance function.
template <class Emblem>
SpriteAsset iconSprite(const std::string& name, Color base, Emblem emblem) {
    const int n = 96;
    SpriteAsset a;
    a.name = name;
    a.width = a.height = n;
    a.pixelsPerUnit = 100.f;
    a.pixels.resize(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float tile = coverage(sdRoundBox(px, py, 48, 48, 46, 46, 22));
            float shade = 1.15f - 0.35f * (py / n);
            Color c{base.r * shade, base.g * shade, base.b * shade, tile};
            float e = coverage(emblem(px, py));
            // White carries the tile's alpha, so the emblem cannot spill past the rounded corners;
            // 0.95 leaves a trace of the base colour.
            c = Color::lerp(c, Color{1, 1, 1, tile}, e * 0.95f);
            a.pixels[size_t(y) * n + x] = pack(c.r, c.g, c.b, c.a);
        }
    return a;
}

}  // namespace

void ensureTestAdSprites() {
    // The first icon stands for the whole set: once it is registered, nothing below runs again.
    if (Sprites::has("ads/test_icon_0")) return;
    auto circle = [](float cx, float cy, float r) {
        return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
    };
    // A leaf: the overlap of two circles.
    Sprites::add(iconSprite("ads/test_icon_0", Color::rgba8(46, 160, 92), [](float x, float y) {
        float a = std::hypot(x - 34, y - 62) - 34, b = std::hypot(x - 62, y - 34) - 34;
        // The larger of two distances is negative only where both are, which is the overlap.
        return std::max(a, b);
    }));
    // Four blocks.
    Sprites::add(iconSprite("ads/test_icon_1", Color::rgba8(70, 96, 220), [](float x, float y) {
        // The smallest distance joins shapes. Blocks reach 10 from centres 36 and 60, so they span
        // 26 to 46 and 50 to 70, with a gap of 4 pixels.
        float d = 1e9f;
        for (float cx : {36.f, 60.f})
            for (float cy : {36.f, 60.f}) d = std::min(d, sdRoundBox(x, y, cx, cy, 10, 10, 3));
        return d;
    }));
    // A cup: a bowl with a handle.
    Sprites::add(iconSprite("ads/test_icon_2", Color::rgba8(214, 120, 48), [circle](float x, float y) {
        // The max cuts the circle off at y = 40 and keeps the part with larger y.
        float bowl = std::max(circle(46, 44, 24)(x, y), 40.f - y);
        // The absolute distance minus 3.5 makes a ring 7 pixels thick around radius 9.
        float handle = std::fabs(circle(70, 54, 9)(x, y)) - 3.5f;
        return std::min(bowl, handle);
    }));
    // The advert-choices mark: a small "i" in a circle.
    {
        const int n = 32;
        SpriteAsset a;
        a.name = "ads/adchoices";
        a.width = a.height = n;
        a.pixels.resize(size_t(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float disc = coverage(std::hypot(px - 16, py - 16) - 15);
                float dot = coverage(std::hypot(px - 16, py - 9) - 2.6f);
                float stem = coverage(sdRoundBox(px, py, 16, 19.5f, 2.3f, 6.5f, 1.5f));
                Color c = Color::lerp(Color{0.0f, 0.68f, 0.9f, disc}, Color{1, 1, 1, disc}, std::max(dot, stem));
                a.pixels[size_t(y) * n + x] = pack(c.r, c.g, c.b, c.a);
            }
        Sprites::add(std::move(a));
    }
}

NativeAdContent testNativeCreative(int index) {
    static const NativeAdContent creatives[] = {
        {"Grow a fern garden", "Fern Castle Ads \u00b7 test advert", "Open", "ads/test_icon_0", "ads/adchoices"},
        {"Stack blocks tonight", "Fern Castle Ads \u00b7 test advert", "Play", "ads/test_icon_1", "ads/adchoices"},
        {"Tea for puzzle fans", "Fern Castle Ads \u00b7 test advert", "Visit", "ads/test_icon_2", "ads/adchoices"},
    };
    const int n = int(sizeof(creatives) / sizeof(creatives[0]));
    // The second modulo brings negative indexes into range: with 3 entries, -1 becomes 2 and 4
    // becomes 1.
    return creatives[((index % n) + n) % n];
}

GameObject* buildTestAdOverlay(AdKind kind, double seconds, OverlayHooks hooks) {
    World& w = World::current();
    GameObject* root = w.createObject("TestAdvert");
    // A scene load must not take the overlay away, since the closed notice is queued only when the
    // network closes the advert itself.
    w.dontDestroyOnLoad(root);
    auto* cv = root->addComponent<Canvas>();
    cv->sortingLayer = "Overlay";
    cv->sortingOrder = 50;

    // The backdrop takes every touch, so nothing under the advert can be played.
    GameObject* backdrop = createUIObject("AdvertBackdrop", &root->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    backdrop->getComponent<UIRect>()->stretch = true;
    panel(backdrop, Color{0.02f, 0.02f, 0.07f, 0.93f}, 0, true);

    GameObject* card = createUIObject("AdvertCard", &root->transform(), {0.5f, 0.5f}, {0, 0}, {920, 1260});
    panel(card, Color::rgba8(32, 27, 74), 56);
    label(createUIObject("AdvertTitle", &card->transform(), {0.5f, 1}, {0, -96}, {860, 70}), "Fern Castle Ads \u2014 test advert", 50,
          Color::rgba8(255, 233, 168), true);
    label(createUIObject("Kind", &card->transform(), {0.5f, 1}, {0, -164}, {860, 50}),
          kind == AdKind::Rewarded ? "Rewarded video" : "Interstitial", 36, Color::rgba8(184, 180, 232));

    // The advert itself: three jewel blocks hopping on a hill under a slow sun.
    GameObject* stage = createUIObject("Stage", &card->transform(), {0.5f, 0.5f}, {0, 70}, {780, 600});
    panel(stage, Color::rgba8(38, 96, 132), 40);
    GameObject* sun = createUIObject("Sun", &stage->transform(), {1, 1}, {-110, -190}, {110, 110});
    panel(sun, Color::rgba8(255, 214, 102), 55);
    GameObject* hill = createUIObject("Hill", &stage->transform(), {0.5f, 0}, {0, 70}, {740, 130});
    panel(hill, Color::rgba8(58, 170, 104), 60);
    label(createUIObject("Slogan", &stage->transform(), {0.5f, 1}, {0, -76}, {700, 80}), "Stack. Clear. Repeat.", 56,
          Color::white(), true)->outline = Color{0.05f, 0.1f, 0.2f, 0.6f};
    const Color blockColors[3] = {Color::rgba8(64, 208, 232), Color::rgba8(255, 148, 56), Color::rgba8(168, 96, 240)};
    auto* overlay = root->addComponent<TestAdOverlay>();
    for (int i = 0; i < 3; ++i) {
        // Centres at x -170, 0 and 170 leave gaps of 50 between blocks 120 wide. -105 is also the
        // resting height in Update, so change both together.
        GameObject* b = createUIObject("Block", &stage->transform(), {0.5f, 0.5f}, {float(i - 1) * 170.f, -105.f}, {120, 120});
        panel(b, blockColors[i], 26);
        GameObject* gloss = createUIObject("Gloss", &b->transform(), {0.5f, 1}, {0, -26}, {84, 26});
        panel(gloss, Color{1, 1, 1, 0.35f}, 13);
        overlay->blocks[i] = b;
    }
    label(createUIObject("Note", &card->transform(), {0.5f, 0}, {0, 250}, {860, 50}), "This advert comes from the local test network.",
          32, Color::rgba8(170, 166, 214));

    GameObject* bar = createUIObject("ProgressBar", &card->transform(), {0.5f, 0}, {0, 170}, {760, 28});
    panel(bar, Color::rgba8(12, 10, 36), 14);
    GameObject* fill = createUIObject("Fill", &bar->transform(), {0.5f, 0.5f}, {0, 0}, {760, 28});
    fill->getComponent<UIRect>()->stretch = true;
    auto* fillImg = panel(fill, Color::rgba8(107, 227, 155), 14);
    fillImg->fillMethod = FillMethod::Horizontal;
    fillImg->fillAmount = 0;
    auto* count = label(createUIObject("Countdown", &card->transform(), {0.5f, 0}, {0, 96}, {860, 60}), "", 42, Color::white(), true);

    // Copied because hooks is moved into the component further down; both buttons share this one.
    auto close = hooks.close;
    GameObject* skip = nullptr;
    if (kind == AdKind::Rewarded)
        skip = button("SkipAdvert", root, {0, 1}, {190, -100}, {300, 80}, Color{1, 1, 1, 0.14f}, "Skip, no reward", 30,
                      Color{1, 1, 1, 0.85f}, close);
    GameObject* closeBtn = button("CloseAdvert", root, {1, 1}, {-100, -100}, {116, 116}, Color::rgba8(245, 245, 252),
                                  "\u2715", 58, Color::rgba8(32, 27, 74), close);
    closeBtn->setActive(false);

    overlay->kind = kind;
    // Update divides by this, so it must be above 0.
    overlay->seconds = seconds;
    overlay->start = w.time().realtime;
    overlay->hooks = std::move(hooks);
    overlay->progress = fillImg;
    overlay->countdown = count;
    overlay->closeButton = closeBtn;
    overlay->skipButton = skip;
    overlay->sun = sun;
    // Has to follow the assignments above. Elapsed time is 0 here, so the end is not reached and a
    // 5 s rewarded advert starts with "Reward in 5 s".
    overlay->Update();  // the first frame already shows the countdown
    return root;
}

}  // namespace engine::ads
