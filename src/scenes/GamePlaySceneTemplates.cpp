// Templates of the square-board scene: the two cell templates, the block child and the
// shatter effect. The pieces live in PieceCatalogue.cpp.
#include <cmath>

#include "board/BrokenEffect.h"
#include "board/Tiles.h"
#include "platform/Animation.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "scenes/GamePlaySceneLayout.h"

using namespace engine;

namespace scenes::gameplay {

namespace {
// Radians in one full turn. The Break clip multiplies it by t / 0.8 so that the cosine makes one
// whole cycle per loop.
constexpr float kTau = 6.2831853f;

// Shared builder behind the two cell templates, which differ just in name and origin. The collider
// has the sprite's size, so the area that can be hit matches the picture.
GameObject* MakeCell(const std::string& name, Transform* parent, Vec2 origin) {
    GameObject* g = world().createObject(name, parent);
    g->transform().localPosition = origin;
    auto* sr = g->addComponent<SpriteRenderer>();
    sr->sprite = "cell_empty";
    sr->size = {kCellSpriteSize, kCellSpriteSize};
    sr->sortingLayer = "Board";
    // BlockChild uses order 1 on the same layer, so a block is drawn over its cell.
    sr->sortingOrder = 0;
    auto* box = g->addComponent<Collider2D>();
    box->size = {kCellSpriteSize, kCellSpriteSize};
    g->layer = Physics::nameToLayer("Board");
    g->tag = "Tiles";
    g->addComponent<Puzzle::Game::Tiles::Tiles>();
    return g;
}

// Sets just the sprite and the layer. The three emitters of BrokenEffect share that layer, so the
// caller has to give each one its own sorting order.
ParticleSystem* AddEmitter(GameObject* g, const std::string& sprite) {
    auto* ps = g->addComponent<ParticleSystem>();
    ps->sprite = sprite;
    ps->sortingLayer = "Effect";
    return ps;
}
}  // namespace

void RegisterGamePlayTemplates() {
    World& w = world();

    // The argument pairs of the two cell templates have the same product, 10 x 1 and 8 x 1.25;
    // keep them in step when changing either board.
    w.registerTemplate("TilesLevelMode", [](Transform* parent) {
        return MakeCell("TilesLevelMode", parent, CellOrigin(10, 1.f));
    });
    w.registerTemplate("TilesTimeMode", [](Transform* parent) {
        return MakeCell("TilesTimeMode", parent, CellOrigin(8, 1.25f));
    });

    w.registerTemplate("BlockChild", [](Transform* parent) {
        // The object is called "Block" although the template is looked up as "BlockChild"; a
        // search by object name needs the former.
        GameObject* g = world().createObject("Block", parent);
        auto* sr = g->addComponent<SpriteRenderer>();
        sr->sprite = "blue_";
        sr->size = {kCellSpriteSize, kCellSpriteSize};
        sr->sortingLayer = "Board";
        sr->sortingOrder = 1;
        auto* anim = g->addComponent<Animation>();
        // A line about to clear breathes gently.
        anim->addClip("Break", {0.8f, true, false,
                                [](GameObject& o, float t) {
                                    // Scale starts at 1, peaks at 1.09 when t is 0.4 and is back
                                    // at 1 when t is 0.8, so the loop joins without a jump.
                                    float k = 1.f + 0.09f * (0.5f - 0.5f * std::cos(t / 0.8f * kTau));
                                    o.transform().localScale = {k, k};
                                },
                                [](GameObject& o) { o.transform().localScale = {1, 1}; }});
        // The board greying out at the end shakes each block once.
        anim->addClip("NoMove", {0.4f, false, false,
                                 [](GameObject& o, float t) {
                                     // Falls from 1 to 0 over the clip so the shake dies away. At
                                     // t = 0.2 it is 0.5, which halves the largest shift to 0.07.
                                     float fade = 1.f - t / 0.4f;
                                     // Writes the whole local position, so a block must rest at
                                     // its parent's origin. The shift and the tilt run at
                                     // different rates (70 and 55), which keeps them out of step.
                                     o.transform().localPosition = {0.14f * std::sin(t * 70.f) * fade, 0};
                                     o.transform().localRotation = 4.f * std::sin(t * 55.f) * fade;
                                 },
                                 [](GameObject& o) {
                                     // The last sample may fall short of 0.4, so the rest pose is
                                     // set outright rather than left to the fade.
                                     o.transform().localPosition = {0, 0};
                                     o.transform().localRotation = 0;
                                 }});
        return g;
    });

    // The root carries the hidden sprite and the shards, while glow and sparks sit on child
    // objects. Within the Effect layer the orders run sprite 0, glow 1, shards 2, sparks 3.
    w.registerTemplate("BrokenEffect", [](Transform* parent) {
        GameObject* g = world().createObject("BrokenEffect", parent);
        auto* sr = g->addComponent<SpriteRenderer>();
        sr->size = {kCellSpacing, kCellSpacing};
        sr->sortingLayer = "Effect";
        sr->sortingOrder = 0;
        sr->enabled = false;

        // Shards cut from the colour sheet: frame c of 16 is colour index c.
        ParticleSystem* shards = AddEmitter(g, "shard_sheet");
        // Must equal the number of frames DrawBoard paints side by side into "shard_sheet";
        // otherwise the sheet is cut at the wrong places.
        shards->sheetFrames = 16;
        shards->burstCount = 11;
        shards->lifeMin = 0.55f, shards->lifeMax = 1.0f;
        shards->speedMin = 2.2f, shards->speedMax = 5.5f;
        shards->sizeMin = 0.24f, shards->sizeMax = 0.46f;
        shards->gravity = 16.f;
        shards->direction = 90.f;
        shards->spread = 300.f;
        shards->spinMax = 540.f;
        shards->sortingOrder = 2;

        GameObject* glowObj = g->createChild("Glow");
        ParticleSystem* glow = AddEmitter(glowObj, "glow");
        // Two large, almost still particles that keep their size make a flash. It is over after
        // 0.32 s at the latest, before the first shard can expire at 0.55 s.
        glow->burstCount = 2;
        glow->lifeMin = 0.22f, glow->lifeMax = 0.32f;
        glow->speedMin = 0.f, glow->speedMax = 0.2f;
        glow->sizeMin = 1.4f, glow->sizeMax = 1.9f;
        glow->gravity = 0.f;
        glow->spinMax = 0.f;
        glow->shrink = false;
        glow->sortingOrder = 1;

        GameObject* sparkObj = g->createChild("Spark");
        ParticleSystem* spark = AddEmitter(sparkObj, "spark");
        // Sparks are small and quicker than the shards and feel less gravity (5 against 16), so
        // they fly straighter and are gone sooner.
        spark->burstCount = 8;
        spark->lifeMin = 0.3f, spark->lifeMax = 0.6f;
        spark->speedMin = 3.f, spark->speedMax = 7.f;
        spark->sizeMin = 0.14f, spark->sizeMax = 0.3f;
        spark->gravity = 5.f;
        spark->sortingOrder = 3;

        // Added last, when the sprite, the three emitters and both children are already in place.
        g->addComponent<BrokenEffect>();
        return g;
    });

    // Comes from the enclosing scenes namespace. Calling it here means one call registers cells,
    // blocks, effect and pieces together.
    RegisterPieceTemplates();
}

}  // namespace scenes::gameplay
