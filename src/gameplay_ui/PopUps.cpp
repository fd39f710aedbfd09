/*
 * Drives two short-lived labels: a score label that is reused through the object pool, and a cheer
 * banner that is destroyed on a timer. The score label starts its clip on being enabled and gives
 * its root object back when the animation exits. The banner starts both its clip and its timer in
 * Start.
 */
#include <algorithm>
#include <cmath>

#include "gameplay_ui/PopUpScore.h"
#include "gameplay_ui/popUpCheer.h"
#include "platform/Animation.h"
#include "platform/ObjectPool.h"
#include "platform/World.h"

using namespace engine;
using Puzzle::Game::Definition::Annoucement;

namespace Puzzle::Block::ScorePopUp {

void PopUpScore::SetScore(int n) { SetScoreText("+" + std::to_string(n)); }

void PopUpScore::SetScoreText(const std::string& text) {
    if (auto* t = gameObject()->getComponent<UIText>()) t->text = text;
}

void PopUpScore::PlaceAtWorld(Vec2 worldPos) {
    // Moves the parent if there is one, the same object that OnAnimationExit returns to the pool;
    // a label without a parent stands for itself.
    GameObject* root = gameObject()->parentObject() ? gameObject()->parentObject() : gameObject();
    if (auto* r = root->getComponent<UIRect>()) r->placeAtWorld(worldPos);
}

void PopUpScore::OnEnable() {
    if (auto* a = gameObject()->getComponent<Animation>()) a->play("Rise");
}

void PopUpScore::OnAnimationExit() {
    GameObject* root = gameObject()->parentObject() ? gameObject()->parentObject() : gameObject();
    world().pool().giveBack(root);
}

}  // namespace Puzzle::Block::ScorePopUp

void popUpCheer::SetImageCheer(Annoucement a) {
    shown = a;
    // Too large a value falls back to the last picture: 7 with four pictures gives index 3.
    // cheerArrayImage must not be empty, since the index is used directly below.
    size_t i = std::clamp<size_t>(size_t(a), 0, cheerArrayImage.size() - 1);
    if (auto* img = mainImage.get()) {
        img->sprite = cheerArrayImage[i];
        if (const SpriteAsset* s = Sprites::get(img->sprite))
            if (auto* r = img->gameObject()->getComponent<UIRect>()) r->size = {float(s->width) * 1.4f, float(s->height) * 1.4f};
    }
    if (auto* c = caption.get()) c->text = cheerCaptions[std::min(i, cheerCaptions.size() - 1)];
}

void popUpCheer::Start() {
    // Destroys itself once the banner's animation has run.
    float length = 1.2f;
    if (auto* img = mainImage.get())
        if (auto* a = img->gameObject()->getComponent<Animation>()) {
            a->play("Cheer");
            length = 1.2f;
        }
    world().destroy(gameObject(), length);
}
