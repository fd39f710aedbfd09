// Level mode's goals on the HUD, the pause button and its panel, the level-target and
// victory pop-ups, and the flying hearts, bells and clocks.
#include "scenes/GamePlaySceneHud.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "board/GameManager.h"
#include "board/ParticleCallback.h"
#include "gameplay_ui/GameplayUI.h"
#include "gameplay_ui/PopupMarker.h"
#include "platform/Animation.h"
#include "platform/Particles.h"
#include "platform/Render.h"
#include "platform/World.h"

using namespace engine;
using Puzzle::Block::GameManager::GameManager;
using Puzzle::Block::GameUIManager::GameplayUI;

namespace scenes::gameplay {

namespace {

// ---- small builders ----

GameObject* Ui(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    // The other builders in this file start from this one. The position is an offset from the
    // anchor point on the parent: {0, 1} with {56, -130} lies 56 right of and 130 below the
    // top-left corner.
    GameObject* g = world().createObject(name, parent);
    auto* r = g->addComponent<UIRect>();
    r->anchor = anchor;
    r->size = size;
    g->transform().localPosition = pos;
    return g;
}

// Pictures ignore touches unless the caller turns them on again, as the buttons and the pop-up
// shield do. Without this, an icon or caption plate could take the touch meant for the button
// beneath it.
UIImage* Image(GameObject* g, const std::string& sprite, Color color = Color::white()) {
    auto* img = g->addComponent<UIImage>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

// Sets the common look, bold with a dark outline. Callers change single properties through the
// returned pointer, such as the outline of ribbon titles.
UIText* Text(GameObject* g, float size, Color color, const std::string& text = "") {
    auto* t = g->addComponent<UIText>();
    t->fontSize = size;
    t->bold = true;
    t->color = color;
    t->outline = Color::rgba8(28, 14, 60, 210);
    t->text = text;
    return t;
}

// A glossy button with a caption, bound to `handler`; the object carries the handler's
// name so tools can click it.
UIButton* Button(const std::string& handler, Transform* parent, Vec2 pos, Vec2 size, const std::string& caption,
                 std::function<void()> onClick) {
    GameObject* g = Ui(handler, parent, {0.5f, 0.5f}, pos, size);
    // Image() switches touches off, so a button has to switch them on for its face.
    Image(g, "button", Color::rgba8(132, 232, 120))->raycastTarget = true;
    auto* b = g->addComponent<UIButton>();
    b->handlerName = handler;
    b->onClick = std::move(onClick);
    GameObject* cap = Ui("Caption", &g->transform(), {0.5f, 0.5f}, {0, 6}, size);
    // The letters scale with the button: a height of 160 gives a font size of about 74. The
    // caption is raised by 6 units above the centre.
    Text(cap, size.y * 0.46f, Color::rgba8(255, 255, 244), caption)->outline = Color::rgba8(16, 72, 28, 230);
    return b;
}

// Both parts are returned because the pause panel needs them separately: the button to enable or
// disable it, the icon to swap its picture.
struct RoundButtonView {
    UIButton* button;
    UIImage* icon;
};

// A big round button with a white icon, tinted, with an optional caption under it.
RoundButtonView RoundButton(const std::string& name, const std::string& handler, Transform* parent, Vec2 anchor,
                            Vec2 pos, float size, Color tint, const std::string& icon, const std::string& caption,
                            std::function<void()> onClick) {
    // The object's name and the handler's name are separate here, because two buttons can share a
    // handler: "ResumeButton" also calls PauseButton.
    GameObject* g = Ui(name, parent, anchor, pos, {size, size});
    Image(g, "button_round", tint)->raycastTarget = true;
    auto* b = g->addComponent<UIButton>();
    b->handlerName = handler;
    b->onClick = std::move(onClick);
    // The face sits a little above the button's lip.
    GameObject* iconObj = Ui("Icon", &g->transform(), {0.5f, 0.5f}, {0, size * 0.04f}, {size * 0.56f, size * 0.56f});
    // The icon keeps the default white and takes no touches, so a press on it reaches the round
    // face.
    UIImage* iconImg = Image(iconObj, icon);
    iconImg->preserveAspect = true;
    // The HUD's pause button passes an empty caption and gets no label object at all.
    if (!caption.empty()) {
        GameObject* cap = Ui("Caption", &g->transform(), {0.5f, 0.f}, {0, -34}, {size + 80, 56});
        Text(cap, 38, Color{0.86f, 0.88f, 1.f, 1.f}, caption);
    }
    return {b, iconImg};
}

float EaseOutBack(float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
}

// Eases in and out between 0 and 1, so 0.25 gives about 0.16. The clamp matters to callers: a
// negative time, before a delayed effect has begun, gives 0.
float Smooth(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Accepts null, because callers pass the result of find("Window") or of a reference whose object
// may be gone.
void SetScale(GameObject* g, float s) {
    if (g) g->transform().localScale = {s, s};
}

// Fading goes through UIRect, so an object without one is left as it is.
void SetAlpha(GameObject* g, float a) {
    if (g)
        if (auto* r = g->getComponent<UIRect>()) r->alpha = a;
}

// A goal's icon and count on a small plate, for the HUD and for the target pop-up.
struct GoalView {
    // The plate is what gets shown or hidden; the icon and count are kept apart so they can be
    // filled in without searching for children.
    GameObject* plate;
    UIImage* icon;
    UIText* count;
};

// Narrow enough to leave the top-left corner to the pause button.
GoalView HudGoalPlate(const std::string& name, Transform* parent, Vec2 pos) {
    // Hangs from the top centre of its parent, like the score plate it stands beside.
    GameObject* plate = Ui(name, parent, {0.5f, 1.f}, pos, {180, 210});
    auto* bg = plate->addComponent<UIImage>();
    bg->color = Color{0.10f, 0.09f, 0.26f, 0.72f};
    bg->cornerRadius = 44;
    bg->raycastTarget = false;
    GameObject* cap = Ui("Caption", &plate->transform(), {0.5f, 1.f}, {0, -34}, {180, 44});
    Text(cap, 32, Color{0.78f, 0.80f, 1.f, 0.95f}, "GOAL");
    GameObject* iconObj = Ui("Icon", &plate->transform(), {0.5f, 0.f}, {-44, 78}, {74, 74});
    UIImage* icon = Image(iconObj, "");
    icon->preserveAspect = true;
    GameObject* num = Ui("Count", &plate->transform(), {0.5f, 0.f}, {38, 76}, {92, 100});
    UIText* count = Text(num, 60, Color::white(), "0");
    // Hidden until a goal is assigned, so a level with one goal need not show an empty second
    // plate.
    plate->setActive(false);
    return {plate, icon, count};
}

GoalView PopUpTarget(const std::string& name, Transform* parent) {
    // Both targets are built at this same spot, so they overlap until something moves them apart.
    GameObject* plate = Ui(name, parent, {0.5f, 0.5f}, {0, -20}, {250, 280});
    auto* bg = plate->addComponent<UIImage>();
    bg->color = Color{0.06f, 0.05f, 0.2f, 0.55f};
    bg->cornerRadius = 40;
    bg->raycastTarget = false;
    GameObject* glow = Ui("Glow", &plate->transform(), {0.5f, 0.5f}, {0, 40}, {230, 230});
    // Created before the icon, as the soft light that belongs behind it.
    Image(glow, "glow", Color{1.f, 0.95f, 0.75f, 0.35f});
    GameObject* iconObj = Ui("Icon", &plate->transform(), {0.5f, 0.5f}, {0, 40}, {150, 150});
    UIImage* icon = Image(iconObj, "");
    icon->preserveAspect = true;
    GameObject* num = Ui("Count", &plate->transform(), {0.5f, 0.5f}, {0, -88}, {240, 90});
    UIText* count = Text(num, 72, Color::rgba8(255, 244, 200), "0");
    plate->setActive(false);
    return {plate, icon, count};
}

// ---- the trail of a flying item ----

/// Soft dots that follow the object's recent path, smaller and fainter towards the end.
class FlyTrail : public Component {
public:
    // Filled by FlyingItem(), nearest dot first. The order matters, because Update() places later
    // entries further back on the path.
    std::vector<Ref<GameObject>> dots;
    // A reused item must not draw its trail from where the previous flight ended.
    void OnEnable() override { path_.clear(); }
    void Update() override {
        Vec2 here = transform().position();
        // A pooled object reappears elsewhere: start a fresh path.
        if (!path_.empty() && Vec2::distance(path_.front(), here) > 4.f) path_.clear();
        // The newest position is at the front, so an index into path_ is an age in frames.
        path_.push_front(here);
        // Keeps just as much path as the last dot needs: nine dots need 9 * 2 + 1 = 19 positions,
        // and dot 8 reads index 18.
        const size_t keep = dots.size() * kSpacing + 1;
        while (path_.size() > keep) path_.pop_back();
        // Dot i takes the position from (i + 1) * 2 frames ago. While the path is still short the
        // index is limited to the oldest point, so the dots start bunched together and spread out
        // as the item moves. They are children of the item, so they would ride along with it if
        // they were not placed again every frame.
        for (size_t i = 0; i < dots.size(); ++i)
            if (GameObject* d = dots[i].get())
                d->transform().setPosition(path_[std::min(path_.size() - 1, (i + 1) * kSpacing)]);
        // A gentle pulse while it flies.
        age_ += world().time().unscaledDeltaTime;
        // The size swings between 0.92 and 1.08 about every 0.45 seconds. Unscaled time keeps the
        // pulse going when the game's time is slowed or stopped.
        float s = 1.f + 0.08f * std::sin(age_ * 14.f);
        transform().localScale = {s, s};
    }

private:
    static constexpr size_t kSpacing = 2;  // frames between two dots
    // Recent positions of the item, newest first.
    std::deque<Vec2> path_;
    float age_ = 0;
};

// Builds one item: the picture on the root, a halo and nine trail dots as children. The root is
// the object that moves; FlyTrail on it takes care of the dots.
GameObject* FlyingItem(const std::string& name, const std::string& sprite, Color trailColor, Transform* parent) {
    GameObject* root = world().createObject(name, parent);
    GameObject* halo = root->createChild("Halo");
    auto* hs = halo->addComponent<SpriteRenderer>();
    hs->sprite = "glow";
    hs->color = trailColor.withAlpha(0.55f);
    hs->size = {1.7f, 1.7f};
    hs->sortingLayer = "UI";
    hs->sortingOrder = 4;
    auto* sr = root->addComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = {1.0f, 1.0f};
    sr->sortingLayer = "UI";
    // One above the halo and the dots, which use 4, so the picture stays in front of its own
    // light.
    sr->sortingOrder = 5;
    auto* trail = root->addComponent<FlyTrail>();
    const int n = 9;
    for (int i = 0; i < n; ++i) {
        GameObject* dot = root->createChild("Trail " + std::to_string(i));
        auto* ds = dot->addComponent<SpriteRenderer>();
        ds->sprite = "glow";
        // Falls from 1 at the first dot to 1/9 at the last. Opacity therefore goes from 0.95 to
        // about 0.11 and size from 1.3 to 0.5.
        float k = 1.f - float(i) / float(n);
        ds->color = trailColor.withAlpha(0.95f * k);
        ds->size = Vec2{1.f, 1.f} * (0.4f + 0.9f * k);
        ds->sortingLayer = "UI";
        ds->sortingOrder = 4;
        // Added in building order, which FlyTrail reads as nearest first; the brightest and
        // largest dot must come first.
        trail->dots.push_back(dot);
    }
    return root;
}

// ---- pop-ups ----

// Scale-in with a slight overshoot while the dim background fades in.
AnimClip OpenClip(float duration) {
    return {duration, false, true,
            [duration](GameObject& o, float t) {
                // The fade takes half the clip. At 0.4 seconds the pop-up is opaque after 0.2,
                // while the window still moves.
                SetAlpha(&o, Smooth(t / (duration * 0.5f)));
                // The window grows from 0.6 to 1, and the overshoot takes it to about 1.04 on the
                // way.
                SetScale(o.find("Window"), 0.6f + 0.4f * EaseOutBack(t / duration));
            },
            [](GameObject& o) {
                // Sets the exact resting values, full alpha and size, whatever the last sample
                // was.
                SetAlpha(&o, 1);
                SetScale(o.find("Window"), 1);
            }};
}

/// Fades out; with `hideAtEnd` the panel goes inactive once faded, unless it was opened
/// again meanwhile (its background image is enabled while open).
AnimClip CloseClip(float duration, bool hideAtEnd = false) {
    return {duration, false, true,
            [duration, hideAtEnd](GameObject& o, float t) {
                // One factor drives both effects: as alpha goes from 1 to 0, the window shrinks
                // from 1 to 0.88.
                float k = Smooth(t / duration);
                SetAlpha(&o, 1 - k);
                SetScale(o.find("Window"), 1 - 0.12f * k);
                if (hideAtEnd && t >= duration)
                    if (auto* bg = o.getComponent<UIImage>(); bg && !bg->enabled) o.setActive(false);
            },
            [](GameObject& o) {
                // Restores the normal look instead of the faded one, so the pop-up is not left
                // transparent and small for its next use.
                SetAlpha(&o, 1);
                SetScale(o.find("Window"), 1);
            }};
}

// The pop-up's own image is a clear shield that keeps the board from being touched (its
// background: enabled while open); the dimming is a child, so it fades out with the
// window once the shield is off.
GameObject* PopUpRoot(const std::string& name, Transform* parent, const std::string& marker, UIImage** background) {
    // Shared base of the three pop-ups. The shield is returned through `background` because
    // GameplayUI must be able to switch it separately from the root, which stays active during the
    // fade.
    GameObject* root = Ui(name, parent, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    root->getComponent<UIRect>()->stretch = true;
    *background = Image(root, "", Color::clear());
    (*background)->raycastTarget = true;
    GameObject* dim = Ui("Dim", &root->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    dim->getComponent<UIRect>()->stretch = true;
    // Image() leaves touches off here, so the dimming that is still fading out does not block the
    // board.
    Image(dim, "", Color{0.02f, 0.01f, 0.08f, 0.62f});
    root->addComponent<PopupMarker>()->popupName = marker;
    return root;
}

// ---- pause ----

const Color kResumeGreen = Color::rgba8(104, 220, 112);
const Color kReplayGold = Color::rgba8(255, 190, 70);
const Color kHomeBlue = Color::rgba8(96, 170, 255);
const Color kSwitchPlum = Color::rgba8(164, 136, 236);

/// A switch whose picture is the "_off" one shows a greyed face.
class SwitchLook : public Component {
public:
    // Set by BuildPausePanel() after the component is added; until both are present Update() does
    // nothing.
    Ref<UIImage> face, icon;
    Color onColor;
    void Update() override {
        UIImage* f = face.get();
        UIImage* i = icon.get();
        if (!f || !i) return;
        // "icon_music_off" counts as off and "icon_music" as on. The length test comes first
        // because size() - 4 would wrap around for a shorter name and compare() would then throw.
        const bool off = i->sprite.size() > 4 && i->sprite.compare(i->sprite.size() - 4, 4, "_off") == 0;
        f->color = off ? Color::rgba8(120, 116, 150) : onColor;
    }
};

void BuildPauseButton(GameplayUI& ui, Transform* hud) {
    // The click handler outlives this function, so it holds a Ref and asks for the object on every
    // click; after the UI is gone the click does nothing.
    Ref<GameplayUI> uiRef(&ui);
    // Top-left corner, level with the score plates.
    RoundButton("PauseButton", "PauseButton", hud, {0.f, 1.f}, {56, -130}, 88, kSwitchPlum, "icon_pause", "", [uiRef] {
        if (GameplayUI* g = uiRef.get()) g->PauseButton();
    });
}

void BuildPausePanel(GameplayUI& ui, Transform* canvas) {
    UIImage* background = nullptr;
    GameObject* root = PopUpRoot("PausePanel", canvas, "pausePanel", &background);
    Ref<GameplayUI> uiRef(&ui);
    // Asks GameplayUI whether the panel counts as open. The root's active state would not do,
    // since it stays active while the panel fades out.
    root->getComponent<PopupMarker>()->isOpen = [uiRef] {
        GameplayUI* u = uiRef.get();
        return u && u->IsPausePanelOpen();
    };
    auto* anim = root->addComponent<Animation>();
    anim->addClip("Open", OpenClip(0.4f));
    // The flag makes this panel switch itself off after the fade. That depends on the shield being
    // disabled at closing, because an enabled shield means the panel was opened again.
    anim->addClip("Close", CloseClip(0.25f, true));
    auto* animator = root->addComponent<Animator>();
    // The parameter names do not say what they play: isDoneClose set to true starts "Open", while
    // isClose and isReplay both start "Close".
    animator->onBool("isDoneClose", true, "Open");
    animator->onBool("isClose", true, "Close");
    animator->onBool("isReplay", true, "Close");

    GameObject* window = Ui("Window", &root->transform(), {0.5f, 0.5f}, {0, 40}, {840, 900});
    Image(window, "panel");
    GameObject* ribbon = Ui("Ribbon", &window->transform(), {0.5f, 0.5f}, {0, 410}, {820, 205});
    Image(ribbon, "ribbon");
    GameObject* title = Ui("Title", &ribbon->transform(), {0.5f, 0.5f}, {0, 14}, {700, 130});
    UIText* titleText = Text(title, 84, Color::rgba8(255, 250, 236), "PAUSED");
    titleText->outline = Color::rgba8(110, 20, 40, 230);

    // References to all five buttons, collected so they can be enabled and disabled together
    // below.
    std::vector<Ref<UIButton>> buttons;
    // Makes a click handler from a GameplayUI method. Each handler gets its own copy of uiRef and
    // checks it when clicked, so none depends on this function's variables.
    auto call = [uiRef](void (GameplayUI::*handler)()) {
        return [uiRef, handler] {
            if (GameplayUI* g = uiRef.get()) (g->*handler)();
        };
    };
    // Resume in the middle, larger; restart and menu either side.
    Transform* win = &window->transform();
    buttons.push_back(RoundButton("ReplayButton", "ReplayButton", win, {0.5f, 0.5f}, {-260, 150}, 176, kReplayGold,
                                  "icon_replay", "REPLAY", call(&GameplayUI::ReplayButton))
                          .button);
    // Resuming calls the same method as the HUD's pause button, so handlerName is "PauseButton"
    // while the object has a name of its own.
    buttons.push_back(RoundButton("ResumeButton", "PauseButton", win, {0.5f, 0.5f}, {0, 170}, 236, kResumeGreen,
                                  "icon_play", "RESUME", call(&GameplayUI::PauseButton))
                          .button);
    buttons.push_back(RoundButton("ReturnToMenu", "ReturnToMenu", win, {0.5f, 0.5f}, {260, 150}, 176, kHomeBlue,
                                  "icon_home", "MENU", call(&GameplayUI::ReturnToMenu))
                          .button);

    // The two switches on a darker tray.
    GameObject* tray = Ui("Switches", win, {0.5f, 0.5f}, {0, -215}, {620, 290});
    // A plate without a sprite: only colour and rounded corners. It takes no touches, so it cannot
    // cover the switches.
    auto* trayImg = tray->addComponent<UIImage>();
    trayImg->color = Color{0.06f, 0.05f, 0.2f, 0.5f};
    trayImg->cornerRadius = 48;
    trayImg->raycastTarget = false;
    RoundButtonView music = RoundButton("MusicButton", "MusicButton", &tray->transform(), {0.5f, 0.5f}, {-140, 26},
                                        150, kSwitchPlum, "icon_music", "MUSIC", call(&GameplayUI::MusicButton));
    RoundButtonView sfx = RoundButton("SFSXButton", "SFSXButton", &tray->transform(), {0.5f, 0.5f}, {140, 26}, 150,
                                      kSwitchPlum, "icon_sfx", "SOUND", call(&GameplayUI::SFSXButton));
    buttons.push_back(music.button);
    buttons.push_back(sfx.button);
    // Runs once the icons exist. The face is the button's own image and the icon its child, so the
    // two can be tinted separately.
    for (const RoundButtonView& v : {music, sfx}) {
        auto* look = v.button->gameObject()->addComponent<SwitchLook>();
        look->face = v.button->gameObject()->getComponent<UIImage>();
        look->icon = v.icon;
        look->onColor = kSwitchPlum;
    }

    // The buttons take touches only while the panel is open, not while it fades out.
    animator->onChanged = [buttons](const std::string& param, bool value) {
        // Called for any parameter, but only isDoneClose matters, and the buttons simply follow
        // its value: true enables them, false disables them. During the fade a second press on
        // REPLAY or MENU therefore has no effect.
        if (param != "isDoneClose") return;
        for (auto& r : buttons)
            if (UIButton* b = r.get()) b->enabled = value;
    };

    ui.pausePanel = root;
    ui.pausePanelAnim = animator;
    ui.txtTitlePause = titleText;
    // Despite the names, musicButton and sfxButton receive the icon images, the part whose picture
    // changes.
    ui.musicButton = music.icon;
    ui.sfxButton = sfx.icon;
    // The picture for on comes first, then the one for off. The second must end in "_off", since
    // SwitchLook recognises the state by that ending.
    ui.musicSprite = {"icon_music", "icon_music_off"};
    ui.sfxSprite = {"icon_sfx", "icon_sfx_off"};
    // The closed state has two parts, shield off and root inactive. Opening must set both, or the
    // panel shows without blocking the board, or does not show at all.
    background->enabled = false;
    root->setActive(false);
}

// Builds the window that announces a level's goals. Texts and icons get placeholder values, and
// GameplayUI receives pointers to them so it can fill in the real ones.
void BuildLevelTargetPopUp(GameplayUI& ui, Transform* canvas) {
    // Despite its name this is the clear shield on the root; the visible dimming is the child
    // called "Dim".
    UIImage* dim = nullptr;
    GameObject* root = PopUpRoot("PopUpLevelMode", canvas, "popUpLevelMode", &dim);
    Ref<GameplayUI> uiRef(&ui);
    root->getComponent<PopupMarker>()->isOpen = [uiRef] {
        GameplayUI* u = uiRef.get();
        return u && u->IsPopUpTargetOpen();
    };
    auto* anim = root->addComponent<Animation>();
    anim->addClip("Open", OpenClip(0.4f));
    // Without the hide flag this clip only fades. The root stays active afterwards, invisible and
    // with no effect on touches as long as the shield is off.
    anim->addClip("Close", CloseClip(0.25f));
    auto* animator = root->addComponent<Animator>();
    animator->onBool("isDoneClose", true, "Open");
    animator->onBool("isClose", true, "Close");

    GameObject* window = Ui("Window", &root->transform(), {0.5f, 0.5f}, {0, 60}, {860, 940});
    Image(window, "panel");
    GameObject* ribbon = Ui("Ribbon", &window->transform(), {0.5f, 0.5f}, {0, 430}, {820, 205});
    Image(ribbon, "ribbon");
    GameObject* level = Ui("Level", &ribbon->transform(), {0.5f, 0.5f}, {0, 14}, {700, 130});
    UIText* levelText = Text(level, 88, Color::rgba8(255, 250, 236), "LEVEL 1");
    levelText->outline = Color::rgba8(110, 20, 40, 230);

    GameObject* score = Ui("Score", &window->transform(), {0.5f, 0.5f}, {0, 235}, {760, 90});
    UIText* scoreText = Text(score, 62, Color::rgba8(255, 214, 92), "SCORE : 0");
    GameObject* hint = Ui("Hint", &window->transform(), {0.5f, 0.5f}, {0, 160}, {760, 60});
    UIText* hintText = Text(hint, 40, Color{0.82f, 0.84f, 1.f, 0.95f}, "");
    // Text() makes everything bold, so the small hint line has to undo it.
    hintText->bold = false;

    GameObject* targets = Ui("Targets", &window->transform(), {0.5f, 0.5f}, {0, 0}, {760, 300});
    GameObject* trophy = Ui("Trophy", &targets->transform(), {0.5f, 0.5f}, {0, -10}, {300, 300});
    Image(trophy, "glow", Color{1.f, 0.85f, 0.4f, 0.5f});
    GameObject* trophyIcon = Ui("Icon", &trophy->transform(), {0.5f, 0.5f}, {0, 0}, {220, 220});
    Image(trophyIcon, "star")->preserveAspect = true;
    trophy->setActive(false);
    GoalView one = PopUpTarget("TargetOne", &targets->transform());
    GoalView two = PopUpTarget("TargetTwo", &targets->transform());

    // The button goes through GameplayUI, so closing follows the same path whoever asks for it.
    Button("ClosePopUpTarget", &window->transform(), {0, -330}, {440, 160}, "PLAY", [uiRef] {
        if (GameplayUI* g = uiRef.get()) g->ClosePopUpTarget();
    });

    GameplayUI* u = &ui;
    u->popUpLevelMode = root;
    u->popUpLevelModeParent = dim;
    u->pausePopUpPanelAnim = animator;
    u->levelCurrentText = levelText;
    u->scoreTargetText = scoreText;
    // In the count, icon and plate fields, "one" and index 0 mean the first goal, "two" and index
    // 1 the second. They must stay paired, or a count would appear under the wrong icon.
    u->targetOneText = one.count;
    u->targetTwoText = two.count;
    u->targetOneImagePopUp = one.icon;
    u->targetTwoImagePopUp = two.icon;
    u->targetPlatesPopUp = {one.plate, two.plate};
    u->txtTargetHint = hintText;
    dim->enabled = false;
    root->setActive(false);
}

// Builds the level-complete window. Its opening clip animates more than OpenClip() can, so it is
// written out here.
void BuildVictoryPopUp(GameplayUI& ui, Transform* canvas) {
    UIImage* dim = nullptr;
    // The shield is neither given to ui nor switched off here, so it blocks the board for as long
    // as the root is active.
    GameObject* root = PopUpRoot("PopUpVictory", canvas, "popUpVictory", &dim);
    GameObject* window = Ui("Window", &root->transform(), {0.5f, 0.5f}, {0, 40}, {860, 800});
    Image(window, "panel");

    GameObject* rays = Ui("Rays", &window->transform(), {0.5f, 0.5f}, {0, 390}, {760, 520});
    Image(rays, "glow", Color{1.f, 0.85f, 0.4f, 0.55f});
    // Three stars over the top edge, the middle one larger.
    const struct {
        Vec2 pos;
        // The tilt goes to localRotation; 14 and -14 lean the outer stars in opposite directions.
        float size, tilt;
    } stars[3] = {{{-230, 372}, 190, 14}, {{0, 420}, 250, 0}, {{230, 372}, 190, -14}};
    std::vector<GameObject*> starObjs;
    for (int i = 0; i < 3; ++i) {
        GameObject* s = Ui("Star " + std::to_string(i), &window->transform(), {0.5f, 0.5f}, stars[i].pos,
                           {stars[i].size, stars[i].size});
        Image(s, "star")->preserveAspect = true;
        s->transform().localRotation = stars[i].tilt;
        starObjs.push_back(s);
    }
    GameObject* ribbon = Ui("Ribbon", &window->transform(), {0.5f, 0.5f}, {0, 200}, {940, 220});
    Image(ribbon, "ribbon");
    GameObject* title = Ui("Title", &ribbon->transform(), {0.5f, 0.5f}, {0, 14}, {640, 120});
    Text(title, 62, Color::rgba8(255, 250, 236), "LEVEL COMPLETE!")->outline = Color::rgba8(110, 20, 40, 230);

    GameObject* level = Ui("Level", &window->transform(), {0.5f, 0.5f}, {0, 40}, {700, 90});
    UIText* levelText = Text(level, 60, Color{0.86f, 0.88f, 1.f, 1.f}, "LEVEL 1");
    GameObject* cap = Ui("ScoreCaption", &window->transform(), {0.5f, 0.5f}, {0, -45}, {700, 60});
    Text(cap, 40, Color{0.78f, 0.80f, 1.f, 0.95f}, "SCORE");
    GameObject* score = Ui("Score", &window->transform(), {0.5f, 0.5f}, {0, -130}, {700, 120});
    UIText* scoreText = Text(score, 104, Color::rgba8(255, 214, 92), "0");

    Ref<GameplayUI> uiRef(&ui);
    Button("NextLevelButton", &window->transform(), {0, -300}, {440, 160}, "NEXT", [uiRef] {
        if (GameplayUI* g = uiRef.get()) g->NextLevelButton();
    });

    // The window pops in, then the stars land one after another.
    auto* anim = root->addComponent<Animation>();
    // The clip's functions are kept after this function returns, so they hold Refs, not raw
    // pointers to objects that may be destroyed.
    std::vector<Ref<GameObject>> starRefs(starObjs.begin(), starObjs.end());
    Ref<GameObject> raysRef(rays);
    anim->addClip("Open", {1.4f, false, true,
                           [starRefs, raysRef](GameObject& o, float t) {
                               SetAlpha(&o, Smooth(t / 0.2f));
                               // The window goes from 0.55 to full size in 0.38 seconds, with a
                               // peak near 1.05.
                               SetScale(o.find("Window"), 0.55f + 0.45f * EaseOutBack(t / 0.38f));
                               for (size_t i = 0; i < starRefs.size(); ++i) {
                                   // Each star has its own clock, 0 at its start and 1 when it
                                   // lands 0.32 seconds later. The starts are 0.18 apart, at 0.35,
                                   // 0.53 and 0.71, so the last star lands at 1.03, inside the 1.4
                                   // second clip. A longer delay or more stars would need a longer
                                   // clip.
                                   float local = (t - 0.35f - 0.18f * float(i)) / 0.32f;
                                   GameObject* s = starRefs[i].get();
                                   // A star drops in from 1.8 times its size, dips to about 0.92
                                   // and settles at 1. Before its turn it has size 0; the formula
                                   // alone would give 1.8.
                                   SetScale(s, local <= 0 ? 0.f : 1.8f - 0.8f * EaseOutBack(local));
                                   // Opaque halfway through the landing; Smooth() turns the
                                   // negative times before the start into 0.
                                   SetAlpha(s, Smooth(local * 2.f));
                               }
                               if (GameObject* r = raysRef.get()) {
                                   // The light turns at a steady 20 per second and fades in
                                   // between 0.5 and 1.0 seconds, behind the landing stars.
                                   r->transform().localRotation = t * 20.f;
                                   SetAlpha(r, Smooth((t - 0.5f) / 0.5f));
                               }
                           },
                           [starRefs](GameObject& o) {
                               SetAlpha(&o, 1);
                               SetScale(o.find("Window"), 1);
                               // Puts each star at its final size and opacity, so none stays
                               // hidden or half landed.
                               for (auto& s : starRefs) {
                                   SetScale(s.get(), 1);
                                   SetAlpha(s.get(), 1);
                               }
                           }});

    ui.popUpVictory = root;
    ui.victoryLevelText = levelText;
    ui.victoryScoreText = scoreText;
    root->setActive(false);
}

}  // namespace

void BuildLevelGoals(GameManager& gm, GameplayUI& ui, Transform& levelUi) {
    // The two goal plates mirror each other, 337 to either side of the centre and level with the
    // score plate.
    GoalView one = HudGoalPlate("GoalOne", &levelUi, {-337, -130});
    GoalView two = HudGoalPlate("GoalTwo", &levelUi, {337, -130});
    ui.achivementOneText = one.count;
    ui.achivementTwoText = two.count;
    ui.achivementOneImage = one.icon;
    ui.achivementTwoImage = two.icon;
    // Index 0 is the left plate and index 1 the right one. levelGoalTransform below uses the same
    // order, so goal numbers must mean the same in GameManager and GameplayUI.
    ui.achivementPlates = {one.plate, two.plate};
    // Indexed by BlockColorID: the colour blocks, then the items.
    ui.listSpriteAchivement = {"blue_",  "deep blue_", "green_", "orange_", "red_",   "violet_", "yellow_",
                               "heart",  "bell",       "rock_1", "rock_2",  "rock_3", "clock",   "no_color_"};
    // Uses the icon objects, not the plates, so the target position is the picture itself.
    gm.levelGoalTransform = {one.icon->gameObject(), two.icon->gameObject()};
}

void BuildLevelPopUps(GameplayUI& ui) {
    // The HUD's panel (the level panel's parent), else the HUD's canvas.
    Transform* hud = nullptr;
    // This relies on BuildHud() having set levelModeUIPanel. The shared parent is chosen because
    // it stays active when the level panel is hidden, so the pause button can serve both modes.
    if (GameObject* level = ui.levelModeUIPanel.get(); level && level->parentObject())
        hud = &level->parentObject()->transform();
    else if (GameObject* parent = ui.gameObject()->parentObject())
        hud = &parent->transform();
    // With no parent to hang it on the pause button is left out, but the pop-ups are still built
    // on their own canvas.
    if (hud) BuildPauseButton(ui, hud);

    GameObject* canvasObj = world().createObject("LevelPopUpCanvas");
    auto* canvas = canvasObj->addComponent<Canvas>();
    // A separate canvas on its own layer keeps the pop-ups apart from the HUD's "UI" layer, where
    // the flying items are drawn too.
    canvas->sortingLayer = "Popup";
    canvas->sortingOrder = 0;
    // First, so that the target pop-up a replay opens draws over the fading pause panel.
    BuildPausePanel(ui, &canvasObj->transform());
    BuildLevelTargetPopUp(ui, &canvasObj->transform());
    BuildVictoryPopUp(ui, &canvasObj->transform());
}

// Registers builders, not objects: each function makes a new item under the parent it is given.
// The three items share FlyingItem() and differ only in name, picture and trail colour.
void RegisterFlyingItemTemplates() {
    World& w = world();
    w.registerTemplate("FlyingHeart", [](Transform* parent) {
        return FlyingItem("FlyingHeart", "heart", Color::rgba8(255, 96, 140), parent);
    });
    w.registerTemplate("FlyingBell", [](Transform* parent) {
        return FlyingItem("FlyingBell", "bell", Color::rgba8(255, 210, 80), parent);
    });
    w.registerTemplate("FlyingClock", [](Transform* parent) {
        return FlyingItem("FlyingClock", "clock", Color::rgba8(110, 230, 255), parent);
    });
    w.registerTemplate("CollectBurst", [](Transform* parent) {
        GameObject* root = world().createObject("CollectBurst", parent);
        // The root throws 14 sparks outwards, and a child adds one short flash in the middle.
        auto* sparks = root->addComponent<ParticleSystem>();
        sparks->sprite = "spark";
        sparks->burstCount = 14;
        // The shortest spark life equals the longest life of the flash below, so the flash has
        // gone by the time the first spark can end.
        sparks->lifeMin = 0.3f, sparks->lifeMax = 0.55f;
        sparks->speedMin = 2.f, sparks->speedMax = 5.f;
        sparks->sizeMin = 0.18f, sparks->sizeMax = 0.34f;
        sparks->gravity = 2.f;
        sparks->startColor = Color::rgba8(255, 240, 190);
        sparks->sortingLayer = "UI";
        sparks->sortingOrder = 6;
        GameObject* glowObj = root->createChild("Glow");
        auto* glow = glowObj->addComponent<ParticleSystem>();
        glow->sprite = "glow";
        // A single particle with no speed, gravity or spin stays where the item landed; without
        // shrinking it keeps its size while it lives.
        glow->burstCount = 1;
        glow->lifeMin = 0.25f, glow->lifeMax = 0.3f;
        glow->speedMin = 0, glow->speedMax = 0;
        glow->sizeMin = 1.8f, glow->sizeMax = 2.1f;
        glow->gravity = 0;
        glow->spinMax = 0;
        glow->shrink = false;
        glow->sortingLayer = "UI";
        // One below the sparks, so they stay visible in front of the flash.
        glow->sortingOrder = 5;
        root->addComponent<ParticleCallback>();
        return root;
    });
}

}  // namespace scenes::gameplay
