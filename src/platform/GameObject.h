#pragma once
// Objects, transforms and components.
//
// A parent owns its children and an object its components. Destroy is deferred: the
// object is marked at once (it stops receiving Update, events and sequences) and freed
// at the end of the frame. References that may outlive their target are `Ref<T>`:
// a stale Ref looks up to null instead of dangling.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/Sequence.h"

namespace engine {

class GameObject;
class Component;
class World;

/// Base of everything a Ref can point to; ids are never reused within a run.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    uint64_t instanceId() const { return id_; }
    bool isDestroyed() const { return destroyed_; }

protected:
    friend class World;
    uint64_t id_;
    bool destroyed_ = false;
};

/// Looks an object up by id; null when it is gone.
Object* findObjectById(uint64_t id);

/// Generational handle: never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->instanceId() : 0) {}  // NOLINT implicit
    T* get() const {
        if (!id_) return nullptr;
        Object* o = findObjectById(id_);
        if (!o || o->isDestroyed()) return nullptr;
        return static_cast<T*>(o);
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    uint64_t id() const { return id_; }
    void reset() { id_ = 0; }

private:
    uint64_t id_ = 0;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec2 localPosition;
    float localZ = 0;            // depth, only for ordering ties
    float localRotation = 0;     // degrees, counter-clockwise
    Vec2 localScale{1, 1};

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;
    int childCount() const;
    Transform* getChild(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();

    Vec2 position() const;            // world
    void setPosition(Vec2 world);
    float rotation() const;           // world degrees
    void setRotation(float worldDeg);
    Vec2 lossyScale() const;
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;
    void translate(Vec2 d) { localPosition += d; }

    /// Re-parents this object; keeps the world position when `keepWorld`.
    void setParent(Transform* newParent, bool keepWorld = true);

private:
    GameObject* owner_;
};

/// Application pause notice and the lifecycle calls; all optional.
class Component : public Object {
public:
    Component() = default;
    GameObject* gameObject() const { return go_; }
    Transform& transform() const;
    bool enabled = true;
    /// True while its object is active in the hierarchy and it is enabled and alive.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    /// Runs `task` at once up to its first wait; it ends when this component is destroyed
    /// or its object deactivated.
    SequenceHandle startCoroutine(Task task, std::string name = {});
    void stopCoroutine(SequenceHandle h);
    void stopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    GameObject* go_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
};

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !p->isDestroyed()) return p;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* p = getComponent<T>()) return p;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf()) continue;
            if (auto* p = ch->getComponentInChildren<T>(includeInactive)) return p;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (auto* p = getComponent<T>()) out.push_back(p);
        for (auto& ch : children_)
            if (includeInactive || ch->activeSelf()) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parentObject())
            if (auto* p = g->getComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parentObject() const { return parent_; }
    /// Direct child by name, or a path "a/b/c"; null when absent.
    GameObject* find(const std::string& path) const;
    /// Adds a new empty child.
    GameObject* createChild(const std::string& childName);

private:
    friend class Transform;
    friend class World;
    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool wasActive);

    Transform transform_;
    bool active_ = true;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
