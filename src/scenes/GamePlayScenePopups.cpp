// The end-of-game pop-ups of the square board: revive, game over, new record; the canvas
// they draw on and the full-screen image of the restart fade.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "board/GameManager.h"
#include "gameplay_ui/PopUpGameOver.h"
#include "gameplay_ui/PopUpNewRecord.h"
#include "gameplay_ui/PopUpRevive.h"
#include "gameplay_ui/PopupMarker.h"
#include "platform/Animation.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "scenes/GamePlaySceneLayout.h"

using namespace engine;

namespace scenes::gameplay {

namespace {

// Used both as the clip's length and as the divisor inside its sampler, so the scale ends at
// exactly 1 when the clip does. The fade-in has its own fixed 0.14 s, so an opening shorter than
// that would end half transparent.
constexpr float kOpenSeconds = 0.36f;
constexpr float kCloseSeconds = 0.2f;

const Color kCream = Color::rgba8(255, 246, 214);
const Color kCaption = Color{0.80f, 0.82f, 1.f, 0.95f};
const Color kGold = Color::rgba8(255, 214, 92);
// Default outline for everything made through Text; the button captions and the window title
// replace it with their own.
const Color kInk = Color::rgba8(28, 14, 60, 210);
const Color kGreen = Color::rgba8(96, 214, 110);
const Color kBlue = Color::rgba8(96, 170, 255);
const Color kPlum = Color::rgba8(150, 132, 210);

// Cubic ease that runs past its target and settles back: 0 at t = 0, about 1.10 near t = 0.58, and
// exactly 1 at t = 1. Callers clamp t to 1, because beyond it the curve climbs again without
// limit.
float easeOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
}

// Base of every element below: an object with a UIRect of fixed size, placed at pos relative to
// its anchor. The default anchor is the parent's centre; {0.5, 1} is the middle of its top edge.
GameObject* Ui(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    GameObject* g = world().createObject(name, parent);
    auto* r = g->addComponent<UIRect>();
    r->anchor = anchor;
    r->size = size;
    g->transform().localPosition = pos;
    return g;
}

// Touches are switched off here, so icons, ribbons and panels don't take a press meant for the
// button under them. Whatever must react to touch turns raycastTarget back on afterwards.
UIImage* Image(GameObject* g, const std::string& sprite, Color color, bool preserveAspect = false) {
    auto* img = g->addComponent<UIImage>();
    img->sprite = sprite;
    img->color = color;
    img->preserveAspect = preserveAspect;
    img->raycastTarget = false;
    return img;
}

// Returns the component so that a caller can override the outline or keep the pointer and change
// the text later.
UIText* Text(GameObject* g, const std::string& text, float fontSize, Color color, bool bold = true) {
    auto* t = g->addComponent<UIText>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->outline = kInk;
    return t;
}

// A raised button named after its handler, with an optional icon left of its caption.
UIButton* Button(const std::string& handler, Transform* parent, Vec2 pos, Vec2 size, const std::string& sprite,
                 Color tint, const std::string& icon, const std::string& caption, float fontSize,
                 std::function<void()> onClick) {
    GameObject* g = Ui(handler, parent, pos, size);
    auto* img = Image(g, sprite, tint);
    // Image has just switched this off; without it the button's face would not receive the press.
    img->raycastTarget = true;
    auto* b = g->addComponent<UIButton>();
    b->handlerName = handler;
    b->onClick = std::move(onClick);
    const float lift = size.y * 0.04f;  // the face sits above the button's lip
    // Without a caption the icon is centred and takes half the button's height: 68 units on a 136
    // button. The fontSize argument is ignored in this case.
    if (caption.empty()) {
        if (!icon.empty())
            Image(Ui("Icon", &g->transform(), {0, lift}, {size.y * 0.5f, size.y * 0.5f}), icon, Color::white(), true);
        return b;
    }
    float textX = 0;
    if (!icon.empty()) {
        // The icon is placed from the left edge and the caption moves right to balance it. For a
        // 600 x 170 button the icon is 78.2 wide and centred at x = -206.5, and the caption shifts
        // by about 43.
        const float iconSize = size.y * 0.46f;
        textX = iconSize * 0.55f;
        Image(Ui("Icon", &g->transform(), {-size.x * 0.5f + size.y * 0.55f, lift}, {iconSize, iconSize}), icon,
              Color::white(), true);
    }
    GameObject* label = Ui("Label", &g->transform(), {textX, lift}, {size.x - 40, size.y});
    Text(label, caption, fontSize, Color::white())->outline = Color::rgba8(20, 40, 30, 160);
    return b;
}

// The dimmed backdrop that takes every touch, the window and its ribbon; the pop-up
// scales in with a slight overshoot and fades out, in real time (the game is frozen).
GameObject* Frame(const std::string& name, Transform* parent, const std::string& popupName, const std::string& title,
                  Vec2 windowSize, GameObject*& window) {
    // The root stretches over its parent and carries the dimming, the marker and the animation,
    // while only the child window is scaled. The window is handed back through the reference
    // parameter so that the caller can fill it; the returned root is where the caller adds its own
    // pop-up component.
    GameObject* root = world().createObject(name, parent);
    auto* rr = root->addComponent<UIRect>();
    rr->stretch = true;
    auto* dim = root->addComponent<UIImage>();
    dim->color = Color{0.02f, 0.01f, 0.07f, 0.66f};
    dim->raycastTarget = true;
    root->addComponent<PopupMarker>()->popupName = popupName;

    // The name matters: both clips look this object up as "Window" on every sample, and a renamed
    // window would fade but no longer scale.
    window = Ui("Window", &root->transform(), {0, 40}, windowSize);
    Image(window, "panel", Color::white());
    GameObject* ribbon = Ui("Ribbon", &window->transform(), {0, 30}, {windowSize.x * 0.98f, 240}, {0.5f, 1.f});
    Image(ribbon, "ribbon", Color::white());
    GameObject* heading = Ui("Title", &ribbon->transform(), {0, 34}, {windowSize.x * 0.7f, 120});
    Text(heading, title, 72, Color::rgba8(255, 250, 236))->outline = Color::rgba8(90, 10, 34, 230);

    auto* anim = root->addComponent<Animation>();
    anim->addClip("Open", {kOpenSeconds, false, true,
                           [](GameObject& o, float t) {
                               // Full opacity comes at 0.14 s, well before the scaling ends, so
                               // the overshoot is seen on a solid window.
                               if (auto* r = o.getComponent<UIRect>()) r->alpha = std::min(1.f, t / 0.14f);
                               if (GameObject* win = o.find("Window")) {
                                   // Scale goes from 0.55 to 1, peaking at about 0.55 + 0.45 *
                                   // 1.10 = 1.045 some 0.21 s in.
                                   float s = 0.55f + 0.45f * easeOutBack(std::min(1.f, t / kOpenSeconds));
                                   win->transform().localScale = {s, s};
                               }
                           },
                           {}});
    // The window shrinks only to 0.92 while the whole pop-up fades. Those values stay on the
    // objects afterwards; a later Open overwrites both from its first sample.
    anim->addClip("Close", {kCloseSeconds, false, true,
                            [](GameObject& o, float t) {
                                float k = std::min(1.f, t / kCloseSeconds);
                                if (auto* r = o.getComponent<UIRect>()) r->alpha = 1.f - k;
                                if (GameObject* win = o.find("Window")) {
                                    float s = 1.f - 0.08f * k;
                                    win->transform().localScale = {s, s};
                                }
                                // The root is deactivated, not destroyed, and only once the fade
                                // is complete, so the backdrop goes on taking touches until then.
                                if (k >= 1.f) o.setActive(false);
                            },
                            {}});
    auto* animator = root->addComponent<Animator>();
    // The names read oddly: isDoneClose set to true is what starts the opening, and isClose starts
    // the closing. Code that drives the pop-up must use these exact strings.
    animator->onBool("isDoneClose", true, "Open");
    animator->onBool("isClose", true, "Close");
    // Nothing shows before the opening starts.
    rr->alpha = 0;
    return root;
}

// A caption over a large number.
UIText* Figure(Transform* parent, const std::string& field, const std::string& caption, float y, float numberSize,
               Color numberColor, const std::string& icon) {
    // The caption's height follows the number's size: for a 150 number at y = 190 it sits at 190 +
    // 93 + 30 = 313.
    GameObject* cap = Ui("Caption", parent, {0, y + numberSize * 0.62f + 30}, {600, 64});
    Text(cap, caption, 46, kCaption);
    if (!icon.empty()) {
        // The leading spaces push the centred caption right to make room for the icon. The icon's
        // offset of -96 is fixed and suits a short word such as "BEST"; a longer caption would run
        // into it.
        cap->getComponent<UIText>()->text = "  " + caption;
        Image(Ui("Icon", &cap->transform(), {-96, 4}, {62, 62}), icon, kGold, true);
    }
    // The zero is a placeholder; the returned text is kept by the pop-up component.
    GameObject* num = Ui(field, parent, {0, y}, {760, numberSize * 1.2f});
    return Text(num, "0", numberSize, numberColor);
}

// Builds both stages of the revive in one window, as two overlapping panels of the window's own
// size. The offer starts visible and the reward hidden. Each button only forwards to the
// PopUpRevive method of the same name, so the logic stays in that component.
GameObject* BuildRevive(Transform* parent, const std::string& title, const std::string& offer) {
    GameObject* window = nullptr;
    // Both revive templates share this object name and popupName, so neither tells the no-move
    // case from the time-up one.
    GameObject* root = Frame("PopUpRevive", parent, "PopUpRevive", title, {880, 980}, window);
    auto* pop = root->addComponent<PopUpRevive>();
    // The button handlers capture this Ref instead of the raw pointer and test it on each press,
    // so a press does nothing once the component can no longer be reached.
    Ref<PopUpRevive> ref(pop);
    Transform* win = &window->transform();

    // The offer: a play badge, what the advert gives, watch or decline.
    GameObject* watch = Ui("watchAdPanel", win, {0, 0}, {880, 980});
    GameObject* badge = Ui("PlayBadge", &watch->transform(), {0, 170}, {250, 250});
    Image(badge, "button_round", kGold);
    Image(Ui("Icon", &badge->transform(), {8, 8}, {116, 116}), "icon_play", Color::white(), true);
    Text(Ui("Offer", &watch->transform(), {0, -40}, {760, 150}), offer, 46, kCream, false);
    Button("WatchAdsButton", &watch->transform(), {0, -200}, {600, 170}, "button", kGreen, "icon_play", "REVIVE", 64,
           [ref] {
               if (auto* p = ref.get()) p->WatchAdsButton();
           });
    Button("CloseButton", &watch->transform(), {0, -365}, {380, 112}, "button", kPlum, "", "NO, THANKS", 44,
           [ref] {
               if (auto* p = ref.get()) p->CloseButton();
           });

    // After the reward: one button that revives.
    GameObject* reward = Ui("rewardPanel", win, {0, 0}, {880, 980});
    GameObject* stars = Ui("Stars", &reward->transform(), {0, 170}, {600, 220});
    // The middle star is larger and raised, 200 wide at y = 20 against 150 at y = -10, with its
    // neighbours 190 to either side.
    for (int i = -1; i <= 1; ++i) {
        const float size = i == 0 ? 200.f : 150.f;
        Image(Ui("Star", &stars->transform(), {float(i) * 190.f, i == 0 ? 20.f : -10.f}, {size, size}), "star",
              Color::white(), true);
    }
    Text(Ui("Thanks", &reward->transform(), {0, -30}, {760, 120}), "Second chance!", 64, kGold);
    Button("onRevive", &reward->transform(), {0, -230}, {600, 170}, "button", kGreen, "icon_play", "CONTINUE", 64,
           [ref] {
               if (auto* p = ref.get()) p->onRevive();
           });
    // Hidden after its children are built; otherwise both panels would show on top of each other.
    reward->setActive(false);

    // The component gets both panels so that it can switch from the offer to the reward.
    pop->watchAdPanel = watch;
    pop->rewardPanel = reward;
    return root;
}

// Both figures are built with "0" and their texts handed to PopUpGameOver. The home button has no
// caption, so it takes Button's icon-only layout.
GameObject* BuildGameOver(Transform* parent) {
    GameObject* window = nullptr;
    GameObject* root = Frame("PopUpGameOver", parent, "PopUpGameOver", "GAME OVER", {880, 1060}, window);
    auto* pop = root->addComponent<PopUpGameOver>();
    Ref<PopUpGameOver> ref(pop);
    Transform* win = &window->transform();
    pop->scoreText = Figure(win, "scoreText", "SCORE", 190, 150, kCream, "");
    pop->bestScoreText = Figure(win, "bestScoreText", "BEST", -60, 92, kGold, "icon_trophy");
    Button("TryAgainButton", win, {0, -235}, {620, 170}, "button", kGreen, "icon_replay", "TRY AGAIN", 62, [ref] {
        if (auto* p = ref.get()) p->TryAgainButton();
    });
    Button("ClosePopUpButton", win, {0, -405}, {136, 136}, "button_round", kBlue, "icon_home", "", 0, [ref] {
        if (auto* p = ref.get()) p->ClosePopUpButton();
    });
    return root;
}

// Three stars, the record and two buttons. The close button is built like the others and then
// re-anchored to the window's top-right corner, so its {-70, -60} offset counts inwards from
// there: (370, 440) from the centre of this 880 x 1000 window.
GameObject* BuildNewRecord(Transform* parent) {
    GameObject* window = nullptr;
    GameObject* root = Frame("PopUpNewRecord", parent, "PopUpNewRecord", "NEW RECORD!", {880, 1000}, window);
    auto* pop = root->addComponent<PopUpNewRecord>();
    Ref<PopUpNewRecord> ref(pop);
    Transform* win = &window->transform();

    GameObject* stars = Ui("Stars", win, {0, 230}, {640, 240});
    for (int i = -1; i <= 1; ++i) {
        const float size = i == 0 ? 210.f : 160.f;
        GameObject* s = Ui("Star", &stars->transform(), {float(i) * 200.f, i == 0 ? 24.f : -14.f}, {size, size});
        Image(s, "star", Color::white(), true);
        // The outer stars tilt by 12 in opposite directions, +12 on the left and -12 on the right,
        // and the middle one stays upright.
        s->transform().localRotation = float(-i) * 12.f;
    }
    GameObject* caption = Ui("Caption", win, {0, 50}, {600, 64});
    Text(caption, "  BEST SCORE", 46, kCaption);
    // Placed further left than the icon in Figure, because this caption is longer.
    Image(Ui("Trophy", &caption->transform(), {-190, 4}, {62, 62}), "icon_trophy", kGold, true);
    GameObject* num = Ui("bestScore", win, {0, -90}, {760, 190});
    pop->bestScore = Text(num, "0", 160, kGold);
    Button("ShareButton", win, {0, -300}, {600, 170}, "button", kBlue, "icon_share", "SHARE", 64, [ref] {
        if (auto* p = ref.get()) p->ShareButton();
    });
    // The close sits on the window's corner, over the frame.
    Button("CloseNewRecordButton", win, {-70, -60}, {124, 124}, "button_round", Color::rgba8(240, 96, 110),
           "icon_close", "", 0,
           [ref] {
               if (auto* p = ref.get()) p->CloseNewRecordButton();
           })
        ->gameObject()
        ->getComponent<UIRect>()
        ->anchor = {1.f, 1.f};
    return root;
}

}  // namespace

// Registers builders only: nothing is created until a template is instantiated by name, and each
// builder then makes a fresh object under the parent it is given.
void RegisterGamePlayPopUpTemplates() {
    World& w = world();

    // Above the HUD, a lifted piece and the native advert; below toasts and full-screen
    // adverts.
    w.registerTemplate("PopUpCanvas", [](Transform* parent) {
        GameObject* g = world().createObject("PopUpCanvas", parent);
        auto* cv = g->addComponent<Canvas>();
        cv->sortingLayer = "Popup";
        cv->sortingOrder = 0;
        return g;
    });

    w.registerTemplate("BlackImage", [](Transform* parent) {
        GameObject* g = world().createObject("BlackImage", parent);
        g->addComponent<UIRect>()->stretch = true;
        auto* img = g->addComponent<UIImage>();
        // Starts fully transparent, so creating it changes nothing on screen; the fade has to
        // raise the alpha.
        img->color = Color{0, 0, 0, 0};
        img->raycastTarget = true;  // nothing is picked up while the screen is dark
        return g;
    });

    w.registerTemplate("PopUpReviveNoMove", [](Transform* parent) {
        // The same dead end is revived differently in the two modes.
        const auto* gm = Puzzle::Block::GameManager::GameManager::Instance;
        // Read each time the pop-up is built, so the text follows the mode in force at that
        // moment. With no GameManager instance it falls back to the level-mode offer.
        const bool time = gm && gm->GetTimeModeBool();
        return BuildRevive(parent, "NO MORE MOVES",
                           time ? "Watch a short video for\na clear board and 180 seconds!"
                                : "Watch a short video to clear\nspace and get a magic piece!");
    });
    // Needs no mode check: the clock running out has a single offer, worded the same as the
    // time-mode one above.
    w.registerTemplate("PopUpReviveNoMoveTime", [](Transform* parent) {
        return BuildRevive(parent, "TIME'S UP", "Watch a short video for\na clear board and 180 seconds!");
    });
    w.registerTemplate("PopUpGameOver", [](Transform* parent) { return BuildGameOver(parent); });
    w.registerTemplate("PopUpNewRecord", [](Transform* parent) { return BuildNewRecord(parent); });
}

}  // namespace scenes::gameplay
