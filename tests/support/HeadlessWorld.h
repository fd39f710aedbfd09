#pragma once
// A headless world for tests: fixed 1/60 s frames, memory settings, quiet log.
#include <memory>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

struct HeadlessWorld {
    std::unique_ptr<engine::World> world;
    explicit HeadlessWorld(int w = 540, int h = 960) {
        engine::Log::setEcho(false);
        world = std::make_unique<engine::World>(engine::makeHeadlessBackend(w, h));
    }
    engine::World* operator->() { return world.get(); }
    engine::World& operator*() { return *world; }
};
