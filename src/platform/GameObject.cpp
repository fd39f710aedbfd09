/*
 * Implements the object tree: identity, transforms, activation and component attachment. Each
 * parent owns its children through unique_ptr while World owns the roots, so re-parenting moves
 * ownership between those holders. Transforms store only local values, and world values are
 * computed by walking up the parents on each call. Most operations therefore need a current World,
 * though objects can be built and destroyed without one.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/World.h"

namespace engine {
namespace {
// Starts at 1 because Ref uses id 0 for null.
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {
    if (World::exists()) World::current().registerObject(this);
}

Object::~Object() {
    if (World::exists()) World::current().unregisterObject(this);
}

Object* findObjectById(uint64_t id) {
    if (!World::exists()) return nullptr;
    return World::current().findById(id);
}

// ---- Transform ----

Transform* Transform::parent() const {
    GameObject* p = owner_->parent_;
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return int(owner_->children_.size()); }

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[size_t(index)]->transform();
}

int Transform::siblingIndex() const {
    GameObject* p = owner_->parent_;
    if (!p) {
        auto& roots = World::current().roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == owner_) return int(i);
        return 0;
    }
    for (size_t i = 0; i < p->children_.size(); ++i)
        if (p->children_[i].get() == owner_) return int(i);
    return 0;
}

// The index counts positions after this object has been taken out: with children A, B, C, moving A
// to 1 gives B, A, C. Out-of-range values are clamped, and a root is left where it is.
void Transform::setSiblingIndex(int index) {
    GameObject* p = owner_->parent_;
    if (!p) return;
    auto& v = p->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == owner_; });
    if (it == v.end()) return;
    auto self = std::move(*it);
    v.erase(it);
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, std::move(self));
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

// Applies scale, then rotation, then translation, and passes the result up through the parents.
// With scale 2, rotation 90 and position (5, 0), local (1, 0) becomes (5, 2) in the parent's
// space.
Vec2 Transform::transformPoint(Vec2 local) const {
    Vec2 p = rotateDeg(scaleComp(local, localScale), localRotation) + localPosition;
    if (Transform* par = parent()) return par->transformPoint(p);
    return p;
}

// Undoes the steps of transformPoint in reverse, outermost parent first. An axis with zero scale
// cannot be inverted and yields 0.
Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    Vec2 p = world;
    if (Transform* par = parent()) p = par->inverseTransformPoint(world);
    p = rotateDeg(p - localPosition, -localRotation);
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0};
}

Vec2 Transform::position() const {
    if (Transform* par = parent()) return par->transformPoint(localPosition);
    return localPosition;
}

void Transform::setPosition(Vec2 world) {
    if (Transform* par = parent()) localPosition = par->inverseTransformPoint(world);
    else localPosition = world;
}

float Transform::rotation() const {
    float r = localRotation;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}

// Subtracts the summed rotation of the ancestors: a world angle of 90 under parents totalling 30
// stores 60.
void Transform::setRotation(float worldDeg) {
    float pr = 0;
    for (Transform* p = parent(); p; p = p->parent()) pr += p->localRotation;
    localRotation = worldDeg - pr;
}

// Multiplies scales per axis up the chain and ignores rotation, so it is exact only while no
// rotation mixes unequal axes.
Vec2 Transform::lossyScale() const {
    Vec2 s = localScale;
    for (Transform* p = parent(); p; p = p->parent()) s = scaleComp(s, p->localScale);
    return s;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    GameObject* self = owner_;
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == self->parent_) return;
    // Walks up from the new parent; meeting this object there would mean a cycle, which would make
    // the parent walks endless.
    for (GameObject* a = np; a; a = a->parent_) assert(a != self && "cannot parent an object under itself");
    // World values must be read before parent_ changes, since they are computed through the old
    // parent.
    Vec2 wp = position();
    float wr = rotation();
    Vec2 ws = lossyScale();
    // Holds ownership between the two owners; without it, removing the entry from the old list
    // would delete the object.
    std::unique_ptr<GameObject> holder;
    if (GameObject* op = self->parent_) {
        auto& v = op->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == self; });
        holder = std::move(*it);
        v.erase(it);
    } else {
        holder = World::current().releaseRoot(self);
    }
    self->parent_ = np;
    if (np) np->children_.push_back(std::move(holder));
    else World::current().adoptRoot(std::move(holder));
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes
        // local 0.5. For a zero parent scale the world value is stored as it is.
        Vec2 ps = np ? np->transform().lossyScale() : Vec2{1, 1};
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
    }
}

// ---- Component ----

Transform& Component::transform() const { return go_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled && !isDestroyed() && go_ && !go_->isDestroyed() && go_->activeInHierarchy();
}

SequenceHandle Component::startCoroutine(Task task, std::string name) {
    return World::current().startSequence(this, std::move(task), std::move(name));
}
void Component::stopCoroutine(SequenceHandle h) { World::current().stopSequence(h); }
void Component::stopAllCoroutines() { World::current().stopSequencesOf(this); }

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() {
    // Children first, then components in reverse order of adding.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->active_) return false;
    return true;
}

// The effective state is taken before the flag changes, so propagateActive can tell whether
// anything really changed. Under an inactive parent only the flag changes and no callbacks run.
void GameObject::setActive(bool a) {
    if (a == active_) return;
    bool was = activeInHierarchy();
    active_ = a;
    propagateActive(was);
}

// Walks the subtree with an explicit stack, calling OnEnable or OnDisable on enabled, living
// components. Each object comes before its children, and the last child is visited first.
void GameObject::propagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g != this && !g->active_) continue;  // its subtree did not change
        for (auto& c : g->components_) {
            if (c->isDestroyed() || !c->enabled) continue;
            if (now) c->OnEnable();
            else c->OnDisable();
        }
        // Comes after the object's own OnDisable calls, so those still run before World hears of
        // the deactivation.
        if (!now) World::current().noteDeactivated(g);
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
}

// Matches one path segment per level and recurses with the rest. When two children are both named
// "a", "a/b" tries the second if the first has no "b".
GameObject* GameObject::find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->isDestroyed() || c->name != head) continue;
        if (slash == std::string::npos) return c.get();
        if (auto* r = c->find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

GameObject* GameObject::createChild(const std::string& childName) {
    return World::current().createObject(childName, &transform_);
}

// The owner link is set before World gets the component, so gameObject() already works when Awake
// runs.
void GameObject::attach(std::unique_ptr<Component> c) {
    c->go_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    World::current().queueAwake(raw);
}

}  // namespace engine
