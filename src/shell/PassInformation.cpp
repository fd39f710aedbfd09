/*
 * Creates the object that carries the chosen mode, exempting it from the unloading a scene load
 * brings.
 */
#include "shell/PassInformation.h"

#include "platform/World.h"

PassInformation* PassInformation::Create(bool timeMode) {
    engine::GameObject* g = engine::world().createObject("PassInformation");
    auto* p = g->addComponent<PassInformation>();
    p->isTimeMode = timeMode;
    engine::world().dontDestroyOnLoad(g);
    return p;
}
