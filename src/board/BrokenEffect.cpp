/*
 * Plays the burst of a broken cell and whatever goes with its tile. A caller registers an owner
 * and a collision plane, sets the sprite, colour and tile status, and then calls onPlayEffect.
 * That call starts the particles, hides the sprite, sets off the rocket, lava or flying-item
 * follow-up and clears the status, so the status has to be set again before each play.
 */
#include "board/BrokenEffect.h"

#include <algorithm>

#include "board/GameManager.h"
#include "platform/Particles.h"
#include "platform/Render.h"
#include "shell/MusicManager.h"

using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::SoundEffect;
using Puzzle::Game::Definition::TilesID;

void BrokenEffect::Awake() { CacheModules(); }

// Looks up only what is still null, so repeated calls are cheap and the other methods also work
// before Awake has run.
void BrokenEffect::CacheModules() {
    engine::GameObject* g = gameObject();
    if (!renderer) renderer = g->getComponent<engine::SpriteRenderer>();
    if (!particle) particle = g->getComponent<engine::ParticleSystem>();
    sheetModule = particle;
    if (!glowModule)
        if (engine::GameObject* c = g->find("Glow")) glowModule = c->getComponent<engine::ParticleSystem>();
    if (!sparkModule)
        if (engine::GameObject* c = g->find("Spark")) sparkModule = c->getComponent<engine::ParticleSystem>();
}

void BrokenEffect::SetPlane(engine::GameObject* plane) {
    CacheModules();
    for (engine::ParticleSystem* ps : {particle, glowModule, sparkModule})
        if (ps) ps->collisionPlane = plane;
}

BrokenEffect* BrokenEffect::RegisterControllerNormal(GameManager* owner, engine::GameObject* plane) {
    controllerNormal = owner;
    SetPlane(plane);
    return this;
}

// Leaves controllerNormal alone, so an effect registered only this way sends no items flying.
BrokenEffect* BrokenEffect::RegisterController(engine::Component* owner, engine::GameObject* plane) {
    controller = owner;
    SetPlane(plane);
    return this;
}

BrokenEffect* BrokenEffect::SetSpriteNormalModeAndColor(int colorIndex, TilesID status) {
    CacheModules();
    GameManager* gm = controllerNormal.get();
    // With no manager at all, the sprite stays as it was and the tint falls back to white.
    if (!gm) gm = GameManager::Instance;
    if (gm && renderer) {
        // Hearts and bells use entries 7 and 8 whatever their colour; an index outside the list
        // keeps the previous sprite.
        int spriteIndex = status == TilesID::HEART ? 7 : status == TilesID::BELL ? 8 : colorIndex;
        const auto& sprites = gm->listBlockColorBreak;
        if (spriteIndex >= 0 && spriteIndex < int(sprites.size())) renderer->sprite = sprites[size_t(spriteIndex)];
        renderer->enabled = true;
    }
    const std::vector<engine::Color>* table = gm ? &gm->rgbColorCode : nullptr;
    auto tint = [table](int i) {
        if (!table || table->empty()) return engine::Color::white();
        // Clamped to the table: with 8 colours, index 9 uses entry 7 and index -1 uses entry 0.
        return (*table)[size_t(std::clamp(i, 0, int(table->size()) - 1))];
    };
    engine::Color c;
    float frame;
    if (status == TilesID::LAVA_STONE) {
        c = tint(7);
        frame = 0.4375f;  // frame 7 of 16
    } else {
        c = tint(colorIndex);
        // One sixteenth of the sheet per colour, so colour 3 gives 0.1875.
        frame = float(colorIndex) * 0.0625f;
    }
    if (glowModule) glowModule->startColor = c;
    if (sparkModule) sparkModule->startColor = c;
    if (sheetModule) sheetModule->sheetFrame = frame;
    tilesID = status;
    return this;
}

void BrokenEffect::onPlayEffect() {
    CacheModules();
    if (particle) particle->play(true);
    if (renderer) renderer->enabled = false;
    GameManager* gm = GameManager::Instance;
    switch (tilesID) {
        case TilesID::ROCKET_ONE:
        case TilesID::ROCKET_TWO:
        case TilesID::ROCKET_THREE:
            if (gm) {
                gm->SpawnRocketEffect(tilesID, transform().position());
                gm->PlayRocketParticle(rocketIndex);
                if (MusicManager::Instance) MusicManager::Instance->PlayNewSoundEffect(SoundEffect::ROCKET_EFFECT);
                // Used for one break only; the next rocket starts from 0 unless a new index is
                // set.
                rocketIndex = 0;
            }
            break;
        case TilesID::LAVA_STONE:
            if (MusicManager::Instance) MusicManager::Instance->PlayNewSoundEffect(SoundEffect::LAVA_BREAK);
            break;
        default:
            break;
    }
    // Items fly to their goal on the square board only.
    GameManager* owner = controllerNormal.get();
    if (owner && (tilesID == TilesID::HEART || tilesID == TilesID::TIME || tilesID == TilesID::BELL))
        owner->MoveObjectToPosHeartBell(tilesID, transform().position());
    // Cleared last because the tests above read it; playing again without a new status gives the
    // particles alone.
    tilesID = TilesID::EMPTY;
}

void BrokenEffect::OnStopEffect() {
    CacheModules();
    if (particle) particle->stop(true);
    if (renderer) renderer->enabled = false;
}

// Hides the sprite until SetSpriteNormalModeAndColor next enables it.
void BrokenEffect::SetActiveRenderer() {
    if (renderer) renderer->enabled = false;
}
