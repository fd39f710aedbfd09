#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace engine {

/// Reuses objects made from templates.
class ObjectPool {
public:
    /// An inactive pooled object of the template (or a new one), activated at `pos`.
    GameObject* take(const std::string& templateName, Vec2 pos, Transform* parent = nullptr);
    /// Deactivates the object and keeps it for the next take of its template.
    void giveBack(GameObject* obj);
    /// Destroys every pooled object, in use or not.
    void releaseAll();
    size_t idleCount(const std::string& templateName) const;

private:
    struct Entry { Ref<GameObject> obj; bool idle; };
    std::map<std::string, std::vector<Entry>> entries_;
    std::map<uint64_t, std::string> templateOf_;
};

}  // namespace engine
