/*
 * Keeps objects made from templates so that they can be switched off and used again. entries_
 * holds the objects of each template with an idle flag, and templateOf_ leads from an instance id
 * back to the template, which is how giveBack finds the right list. take records a new object in
 * both maps, and releaseAll empties both.
 */
#include "platform/ObjectPool.h"

#include "platform/World.h"

namespace engine {

GameObject* ObjectPool::take(const std::string& templateName, Vec2 pos, Transform* parent) {
    auto& list = entries_[templateName];
    for (auto& e : list) {
        GameObject* g = e.obj.get();
        // An entry whose object has been destroyed elsewhere yields null here and is passed over;
        // it stays in the list until releaseAll.
        if (!g || !e.idle) continue;
        e.idle = false;
        if (parent && g->parentObject() != parent->gameObject()) g->transform().setParent(parent, false);
        g->transform().setPosition(pos);
        g->setActive(true);
        return g;
    }
    GameObject* g = World::current().instantiate(templateName, pos, parent);
    if (!g) return nullptr;
    list.push_back({g, false});
    templateOf_[g->instanceId()] = templateName;
    return g;
}

void ObjectPool::giveBack(GameObject* obj) {
    if (!obj) return;
    auto it = templateOf_.find(obj->instanceId());
    if (it == templateOf_.end()) {
        World::current().destroy(obj);  // not ours
        return;
    }
    for (auto& e : entries_[it->second])
        if (e.obj.id() == obj->instanceId()) e.idle = true;
    obj->setActive(false);
}

void ObjectPool::releaseAll() {
    for (auto& [name, list] : entries_)
        for (auto& e : list)
            if (GameObject* g = e.obj.get()) World::current().destroy(g);
    entries_.clear();
    templateOf_.clear();
}

size_t ObjectPool::idleCount(const std::string& templateName) const {
    auto it = entries_.find(templateName);
    if (it == entries_.end()) return 0;
    size_t n = 0;
    for (auto& e : it->second)
        if (e.idle && e.obj) ++n;
    return n;
}

}  // namespace engine
