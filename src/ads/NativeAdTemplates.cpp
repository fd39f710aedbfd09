// The native advert's panel and touch area, as the manager instantiates them.
#include "ads/AdManager.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/World.h"

namespace Puzzle::Game::Ads {

using namespace engine;

namespace {

// Nothing in the panel takes touches: the touch area (a collider) does.
UIImage* image(GameObject* g, Color color, float radius) {
    auto* img = g->addComponent<UIImage>();
    img->color = color;
    img->cornerRadius = radius;
    img->raycastTarget = false;
    return img;
}

UIText* text(GameObject* g, float size, Color color, bool bold, TextAlign align) {
    auto* t = g->addComponent<UIText>();
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->align = align;
    // Headlines and names come from the advert, so tags in them are not read as markup.
    t->richText = false;
    return t;
}

// Builds the panel with empty image and text slots. The manager finds each slot by its exact name
// and leaves it unfilled when the name differs, so a rename has to be made on both sides.
GameObject* BuildCanvasNativeAds(Transform* parent) {
    GameObject* root = world().createObject("CanvasNativeAds", parent);
    auto* cv = root->addComponent<Canvas>();
    cv->sortingLayer = "UI";
    cv->sortingOrder = 2;  // over the scene's own UI, under a lifted piece (3) and the pop-ups

    // This must stay the canvas's first child, because RebuildNativePanel searches for the slots
    // under that child only.
    GameObject* p = createUIObject("NativeAdPanel", &root->transform(), {0.5f, 0}, {0, 84}, {1060, 150});
    image(p, Color::rgba8(18, 15, 44, 238), 30);
    GameObject* rim = createUIObject("Rim", &p->transform(), {0.5f, 1}, {0, -2}, {1000, 3});
    image(rim, Color{1, 1, 1, 0.10f}, 1.5f);

    GameObject* icon = createUIObject("adIcon", &p->transform(), {0, 0.5f}, {88, 0}, {112, 112});
    // Advert icons can have any proportions, so they are fitted into the square slot without
    // distortion.
    image(icon, Color::white(), 0)->preserveAspect = true;

    GameObject* badge = createUIObject("AdBadge", &p->transform(), {0, 1}, {40, -22}, {56, 30});
    image(badge, Color::rgba8(255, 206, 84), 8);
    GameObject* badgeText = createUIObject("Text", &badge->transform(), {0.5f, 0.5f}, {0, 0}, {56, 30});
    badgeText->getComponent<UIRect>()->stretch = true;
    text(badgeText, 22, Color::rgba8(40, 30, 10), true, TextAlign::Center)->text = "Ad";

    GameObject* head = createUIObject("txtHeadLine", &p->transform(), {0, 0.5f}, {500, 18}, {600, 54});
    text(head, 40, Color::white(), true, TextAlign::Left);
    GameObject* adv = createUIObject("txtAdvertiser", &p->transform(), {0, 0.5f}, {500, -34}, {600, 40});
    text(adv, 28, Color::rgba8(176, 172, 222), false, TextAlign::Left);

    // Only the inner text is looked up by the manager; this background stays as built here.
    GameObject* cta = createUIObject("CallToAction", &p->transform(), {1, 0.5f}, {-140, -4}, {200, 80});
    image(cta, Color::rgba8(88, 214, 141), 40);
    GameObject* ctaText = createUIObject("txtCallToAction", &cta->transform(), {0.5f, 0.5f}, {0, 0}, {200, 80});
    ctaText->getComponent<UIRect>()->stretch = true;
    text(ctaText, 36, Color::rgba8(12, 40, 26), true, TextAlign::Center);

    // The spelling has to match the name that RebuildNativePanel looks for.
    GameObject* choices = createUIObject("adChoise", &p->transform(), {1, 1}, {-24, -24}, {30, 30});
    image(choices, Color::white(), 0);
    return root;
}

GameObject* BuildColliderNativeAd(Transform* parent) {
    GameObject* g = world().createObject("ColliderNativeAd", parent);
    // A height of 0.8 centred 0.4 above the bottom edge, where RebuildNativePanel puts it, covers
    // the lowest 0.8 units of the view.
    auto* c = g->addComponent<Collider2D>();
    // As wide as any view the game sets up; as tall as the panel's text.
    c->size = {24.f, 0.8f};
    return g;
}

}  // namespace

// Only stores the builders under their names; the objects are made when RebuildNativePanel
// instantiates them, so this has to run before the first advert is shown.
void RegisterNativeAdTemplates() {
    world().registerTemplate("CanvasNativeAds", BuildCanvasNativeAds);
    world().registerTemplate("ColliderNativeAd", BuildColliderNativeAd);
}

}  // namespace Puzzle::Game::Ads
