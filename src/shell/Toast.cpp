/*
 * Keeps one on-screen message in step with real time. Show builds the canvas, pill and label on
 * first use, then hands the message to Present, which sizes the pill and restarts the clock. From
 * there Update derives fade and position from the time elapsed since shownAt_. At the end it
 * clears message_, which is both the text Current reports and the sign that a toast is up.
 */
#include "shell/Toast.h"

#include <algorithm>

#include "platform/World.h"

namespace Puzzle::Game::Common {

using namespace engine;

namespace {

Ref<Toast> g_toast;

constexpr float kFontSize = 40.f;
constexpr float kHeight = 104.f;
constexpr float kPadding = 56.f;
constexpr float kMaxWidth = 980.f;
constexpr float kBottom = 300.f;   // clear of the native advert panel
constexpr float kFadeIn = 0.15f;
constexpr float kFadeOut = 0.35f;

// Counts characters rather than bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so a
// two-byte letter counts once.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void Toast::Show(const std::string& message, float seconds) {
    Toast* t = g_toast.get();
    if (!t) {
        World& w = world();
        GameObject* root = w.createObject("Toast");
        w.dontDestroyOnLoad(root);
        auto* cv = root->addComponent<Canvas>();
        cv->sortingLayer = "Overlay";
        cv->sortingOrder = 100;  // above a full-screen advert too
        GameObject* pill = w.createObject("ToastPill", &root->transform());
        auto* r = pill->addComponent<UIRect>();
        r->anchor = {0.5f, 0};
        auto* img = pill->addComponent<UIImage>();
        img->color = Color{0.2f, 0.2f, 0.25f, 0.95f};
        img->cornerRadius = kHeight / 2;
        img->raycastTarget = false;  // a toast never takes a touch
        GameObject* label = w.createObject("Text", &pill->transform());
        label->addComponent<UIRect>()->stretch = true;
        auto* txt = label->addComponent<UIText>();
        txt->color = Color{0.97f, 0.96f, 1.f, 1.f};
        txt->richText = false;
        t = root->addComponent<Toast>();
        t->pill_ = pill;
        t->text_ = txt;
        g_toast = t;
    }
    t->Present(message, seconds);
}

std::string Toast::Current() {
    Toast* t = g_toast.get();
    return t ? t->message_ : std::string();
}

void Toast::Present(const std::string& message, float seconds) {
    message_ = message;
    // At least 0.5 s, so the fade-in has ended by the time the fade-out starts.
    seconds_ = std::max(seconds, kFadeIn + kFadeOut);
    shownAt_ = world().time().realtime;
    GameObject* pill = pill_.get();
    UIText* txt = text_.get();
    if (!pill || !txt) return;
    // Text is measured roughly (DejaVu Sans averages a little over half an em); long
    // messages get a smaller font rather than spilling out of the pill.
    float em = 0.56f * float(codePoints(message));
    // The padding leaves 868 units for text, so the font shrinks above 38 characters: 50 give em
    // 28, font 31 and the full width of 980.
    float font = std::min(kFontSize, (kMaxWidth - 2 * kPadding) / std::max(em, 1.f));
    auto* r = pill->getComponent<UIRect>();
    r->size = {std::min(kMaxWidth, em * font + 2 * kPadding), kHeight};
    txt->text = message;
    txt->fontSize = font;
    pill->setActive(true);
    // Sets alpha and position at once, or the pill could be drawn with those of the last toast.
    Update();
}

void Toast::Update() {
    GameObject* pill = pill_.get();
    if (!pill || message_.empty()) return;
    float t = float(world().time().realtime - shownAt_);
    if (t >= seconds_) {
        message_.clear();
        pill->setActive(false);
        return;
    }
    float in = std::min(1.f, t / kFadeIn);
    float out = std::min(1.f, (seconds_ - t) / kFadeOut);
    auto* r = pill->getComponent<UIRect>();
    // The smaller ramp wins: 0.175 s before the end, out is 0.5 and so is alpha.
    r->alpha = std::min(in, out);
    pill->transform().localPosition = {0, kBottom - 16.f * (1.f - in)};
}

}  // namespace Puzzle::Game::Common
