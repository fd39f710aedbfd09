// The HUD's pooled score label and the cheer banner.
#include <cmath>

#include "gameplay_ui/PopUpScore.h"
#include "gameplay_ui/popUpCheer.h"
#include "platform/Animation.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "scenes/Scenes.h"

using namespace engine;

namespace scenes {

namespace {
// Eases from 0 to 1 but overshoots on the way. At t = 0 the terms give 1 - 2.70158 + 1.70158 = 0,
// at t = 0.5 the result is about 1.09, and at t = 1 exactly 1. A larger c1 overshoots further.
float easeOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
}
}  // namespace

void RegisterHudTemplates() {
    World& w = world();
    w.registerTemplate("ScorePopUp", [](Transform* parent) {
        GameObject* root = world().createObject("ScorePopUp", parent);
        root->addComponent<UIRect>()->size = {320, 110};
        // The clip moves this child and not the root, so whoever places the root keeps control of
        // its position while the label rises relative to it.
        GameObject* label = root->createChild("Label");
        label->addComponent<UIRect>()->size = {320, 110};
        auto* t = label->addComponent<UIText>();
        t->fontSize = 72;
        t->bold = true;
        t->color = Color::rgba8(255, 250, 220);
        t->outline = Color::rgba8(70, 30, 110, 230);
        auto* pop = label->addComponent<Puzzle::Block::ScorePopUp::PopUpScore>();
        auto* anim = label->addComponent<Animation>();
        // The clip captures a Ref and tests it before the call, so it does not depend on a raw
        // pointer to the component staying valid.
        Ref<Puzzle::Block::ScorePopUp::PopUpScore> popRef(pop);
        anim->addClip("Rise", {0.9f, false, false,
                               [popRef](GameObject& o, float time) {
                                   float k = time / 0.9f;
                                   // Climbs from 40 to 190 and slows down near the top: halfway
                                   // through the clip it is already at 152.5.
                                   o.transform().localPosition = {0, 40 + 150 * (1 - (1 - k) * (1 - k))};
                                   // The pop takes the first 15% of the clip (0.135 s), growing
                                   // from 0.6 to 1 and touching about 1.04 through the overshoot.
                                   float s = k < 0.15f ? 0.6f + 0.4f * easeOutBack(k / 0.15f) : 1.f;
                                   o.transform().localScale = {s, s};
                                   // Fully opaque until 60% of the clip, then a straight fade: 0.5
                                   // at k = 0.8 and 0 at k = 1.
                                   if (auto* r = o.getComponent<UIRect>()) r->alpha = k < 0.6f ? 1.f : 1.f - (k - 0.6f) / 0.4f;
                                   // The exit call hangs on a sample at or past the full length,
                                   // so this limit has to change together with the clip's 0.9.
                                   if (time >= 0.9f)
                                       if (auto* p = popRef.get()) p->OnAnimationExit();
                               },
                               [](GameObject& o) {
                                   // Scale is left out because the next play writes it again from
                                   // its first sample.
                                   o.transform().localPosition = {0, 0};
                                   if (auto* r = o.getComponent<UIRect>()) r->alpha = 1;
                               }});
        return root;
    });

    w.registerTemplate("PopUpCheer", [](Transform* parent) {
        GameObject* root = world().createObject("PopUpCheer", parent);
        auto* rr = root->addComponent<UIRect>();
        rr->size = {900, 260};
        root->transform().localPosition = {0, 80};
        GameObject* imgObj = root->createChild("Banner");
        imgObj->addComponent<UIRect>()->size = {720, 180};
        auto* img = imgObj->addComponent<UIImage>();
        img->sprite = "ribbon";
        img->raycastTarget = false;
        GameObject* cap = imgObj->createChild("Caption");
        auto* cr = cap->addComponent<UIRect>();
        cr->size = {700, 150};
        cap->transform().localPosition = {0, 10};
        auto* t = cap->addComponent<UIText>();
        t->fontSize = 92;
        t->bold = true;
        t->color = Color::rgba8(255, 255, 240);
        t->outline = Color::rgba8(120, 40, 20, 230);
        auto* cheer = root->addComponent<popUpCheer>();
        // The component is handed its image and caption here; both belong to children of the same
        // root.
        cheer->mainImage = img;
        cheer->caption = t;
        // Sits on the banner, so the caption, being its child, grows and tilts with it. There is
        // no reset function: the samples write scale and rotation afresh, and alpha too, so a
        // replay starts from a full pose.
        auto* anim = imgObj->addComponent<Animation>();
        anim->addClip("Cheer", {1.2f, false, false, [](GameObject& o, float time) {
                                    // Springs from 0 to full size in 0.35 s, then sways by 3%. At
                                    // the switch sin(0.35 x 9) is nearly 0, since 3.15 is close to
                                    // pi, so the two halves meet without a visible step.
                                    float s = time < 0.35f ? easeOutBack(time / 0.35f) : 1.f + 0.03f * std::sin(time * 9);
                                    o.transform().localScale = {s, s};
                                    o.transform().localRotation = time < 0.35f ? -6.f * (1 - time / 0.35f) : 0.f;
                                    // Opaque until 0.9 s, half faded at 1.05 s and gone at 1.2 s.
                                    // The max keeps alpha from turning negative if a sample lands
                                    // past the end.
                                    if (auto* r = o.getComponent<UIRect>())
                                        r->alpha = time < 0.9f ? 1.f : std::max(0.f, 1.f - (time - 0.9f) / 0.3f);
                                }, {}});
        return root;
    });
}

}  // namespace scenes
