/*
 * Hands out entity ids, takes components through their life hooks and edits the object tree.
 * Changes to activation, enabling, parent or attachment lead to Component::refreshLive, which
 * compares the wanted state with live_ and fires hooks on a difference. Those hooks are game code
 * that can re-enter these methods, so flags are set before hooks run and loops that call them walk
 * handles. A tree move unlists the subtree from the world, takes it out, inserts it and relists
 * it, in that order.
 */
#include "engine/object.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

// ---- entity table ----------------------------------------------------------------------------

namespace {
std::vector<detail::EntitySlot>& slots() {
    return detail::entitySlots;
}
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t> f;
    return f;
}
// The id is the index plus one, which leaves 0 for empty handles: the first entity gets slot 0 and
// id 1. A reused slot keeps the generation its last owner left.
std::uint32_t allocate(Entity* e) {
    auto& s = slots();
    std::uint32_t index;
    if (!freeSlots().empty()) {
        index = freeSlots().back();
        freeSlots().pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back({});
    }
    s[index].ptr = e;
    s[index].alive = true;
    return index + 1;
}
}  // namespace

Entity::Entity() : id_(allocate(this)) {}
Entity::Entity(const Entity&) : id_(allocate(this)) {}
Entity::~Entity() {
    auto& s = slots()[id_ - 1];
    s.ptr = nullptr;
    s.alive = false;
    // After invalidateHandles this is a second step, say 1 to 2 and then 2 to 3, which does no
    // harm because handles only test for equality.
    s.generation++;
    freeSlots().push_back(id_ - 1);
}
std::uint32_t Entity::entityGeneration() const {
    return slots()[id_ - 1].generation;
}
// The slot joins the free list only in the destructor, so the id can't pass to another entity
// while this one is still in memory.
void Entity::invalidateHandles() {
    auto& s = slots()[id_ - 1];
    if (s.alive) {
        s.alive = false;
        s.generation++;
    }
}
bool Entity::handlesValid() const {
    return slots()[id_ - 1].alive;
}

// ---- component ---------------------------------------------------------------------------------

Component::Component(const Component& other)
    : Entity(other), enabled_(other.enabled_), wantsUpdate_(other.wantsUpdate_) {}

Component::~Component() = default;

std::uint32_t Component::firstTypeIndex() const {
    static std::unordered_map<std::type_index, std::uint32_t> indexes;
    // The size is read before the insert, so the first type gets 1 and the second 2; a type
    // already in the map keeps its number.
    const auto [it, added] = indexes.emplace(std::type_index(typeid(*this)), indexes.size() + 1);
    typeIndex_ = it->second;
    return typeIndex_;
}

const std::string& Component::name() const {
    static const std::string none;
    return object_ ? object_->name() : none;
}

World& Component::world() const {
    return object_->world();
}

std::uint64_t Component::startRoutine(Routine routine) {
    return world().scheduler().start(this, std::move(routine));
}
void Component::stopAllRoutines() {
    world().scheduler().stopRoutines(this);
}
std::uint64_t Component::invoke(std::function<void()> fn, float delay) {
    return world().scheduler().schedule(this, std::move(fn), delay);
}
std::uint64_t Component::invokeRepeating(std::function<void()> fn, float delay, float interval) {
    return world().scheduler().schedule(this, std::move(fn), delay, interval);
}
void Component::cancelInvokes() {
    world().scheduler().cancelCalls(this);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) refreshLive();
}

void Component::setWantsUpdate(bool want) {
    if (wantsUpdate_ == want) return;
    wantsUpdate_ = want;
    if (live_ && !destroyed_) world().setListed(this, want);
}

void Component::refreshLive() {
    if (destroyed_ || !object_ || object_->scene()->building()) return;
    bool active = object_->activeInHierarchy();
    if (active && !created_) {
        // Set before the hook, so a refresh made inside onCreate doesn't run it again. The hook
        // may also destroy the component or deactivate its object, hence the checks after it.
        created_ = true;
        onCreate();
        if (destroyed_) return;
        active = object_->activeInHierarchy();
    }
    // Routines end when the object goes inactive, but not when the component is merely disabled.
    if (!active && created_) world().scheduler().stopRoutines(this);
    bool want = active && enabled_ && created_;
    if (want == live_) return;
    live_ = want;
    world().setListed(this, want && wantsUpdate_);
    if (want) {
        if (!started_) world().queueStart(this);
        onEnable();
    } else {
        onDisable();
    }
}

// ---- object ------------------------------------------------------------------------------------

Object::Object(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}
Object::~Object() = default;

World& Object::world() const {
    return scene_->world();
}

Object* Object::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "/A//B" finds the same object as "A/B". A path without any name
// never leaves this object and gives null.
Object* Object::find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) at = at->findChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(at == this ? nullptr : at);
}

int Object::siblingIndex() const {
    auto& list = scene_->siblingsOf(const_cast<Object*>(this));
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Object::setSiblingIndex(int index) {
    auto& list = scene_->siblingsOf(this);
    if (std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; }) ==
        list.end())
        return;
    world().unlistSubtree(*this);
    auto self = scene_->take(this);
    // The index counts the siblings without this object: moving a to 1 in [a, b, c] leaves [b, c],
    // then gives [b, a, c]. Here 9 would be cut to 2, and a negative index to 0.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    scene_->markTreeChanged();
    world().relistSubtree(*this);
}

void Object::setParent(Object* parent, int index) {
    if (destroyed_ || parent == this) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    if (!scene_->contains(this)) return;
    world().unlistSubtree(*this);
    auto self = scene_->take(this);
    bool wasKept = kept_;
    parent_ = parent;
    // A child takes its new parent's flag, while an object moved to the root keeps the one it had.
    // This must be settled before the next line, which picks the root list by it.
    kept_ = parent ? parent->kept_ : wasKept;
    auto& list = parent ? parent->children_ : (kept_ ? scene_->kept_ : scene_->roots_);
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(self));
    scene_->markTreeChanged();
    world().relistSubtree(*this);
    refreshSubtree();
}

Object* Object::createChild(std::string name) {
    return scene_->createObject(std::move(name), this);
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return !destroyed_;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    if (parent_ && !parent_->activeInHierarchy())
        return;  // nothing changes below an inactive parent
    refreshSubtree();
}

void Object::refreshSubtree() {
    if (scene_->building()) return;
    // Hooks may add, remove or destroy anything, so walk handles, not indices.
    std::vector<Handle<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (auto* c = h.get()) c->refreshLive();
    std::vector<Handle<Object>> kids;
    kids.reserve(children_.size());
    for (auto& c : children_) kids.emplace_back(c.get());
    // A hook may have moved a child elsewhere; setParent has then refreshed it in its new place,
    // so it is skipped here.
    for (auto& h : kids)
        if (auto* k = h.get())
            if (k->parent_ == this) k->refreshSubtree();
}

void Object::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    markStructureChanged();
    // Comes last because it may run onCreate and onEnable, which can already look the component up
    // on its object.
    raw->refreshLive();
}

void Object::removeComponent(Component* c) {
    if (!c || c->destroyed_ || c->object_ != this) return;
    world().setListed(c, false);
    // Set before the hooks, so a nested removal returns at once and lookups by type pass over the
    // component. Handles to it still resolve until invalidateHandles below.
    c->destroyed_ = true;
    markStructureChanged();
    if (c->live_) {
        c->live_ = false;
        c->onDisable();
    }
    if (c->created_) c->onDestroy();
    // Follows the hooks, so that routines and calls they started end too.
    world().scheduler().stopRoutines(c);
    world().scheduler().cancelCalls(c);
    c->invalidateHandles();
    // Searched only now, since the hooks may have changed the list. The scene takes over the
    // memory instead of it being freed here, as the component may be removing itself from one of
    // its own methods.
    auto it =
        std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != components_.end()) {
        scene_->deadComponents_.push_back(std::move(*it));
        components_.erase(it);
    }
}

// A component that handles the message doesn't stop it from reaching the rest. One destroyed on
// the way is skipped, and one added on the way doesn't get it.
bool Object::sendMessage(std::string_view name) {
    bool handled = false;
    std::vector<Handle<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (auto* c = h.get())
            if (c->onMessage(name)) handled = true;
    return handled;
}

void Object::destroy() {
    scene_->destroyObject(this);
}

void Object::destroy(float delaySeconds) {
    if (delaySeconds <= 0) {
        destroy();
        return;
    }
    Handle<Object> self(this);
    world().service<DelayedDestroyer>().add(self, delaySeconds);
}

void Object::keepOnLoad() {
    if (destroyed_) return;
    Object* top = this;
    while (top->parent_) top = top->parent_;
    // Under a kept root it already survives; moving it out would tear it from that tree.
    if (top->kept_) return;
    if (parent_) setParent(nullptr);
    if (kept_ || !scene_->contains(this)) return;
    world().unlistSubtree(*this);
    auto self = scene_->take(this);
    if (self) {
        kept_ = true;
        scene_->kept_.push_back(std::move(self));
        scene_->markTreeChanged();
    }
    world().relistSubtree(*this);
}

// Sets flags and runs no hooks. Descendants need their own flag because activeInHierarchy tests
// destroyed_ on the asked object alone, not on its ancestors.
void Object::markDestroyed() {
    destroyed_ = true;
    for (auto& c : children_) c->markDestroyed();
}

// ---- delayed destroy
// -----------------------------------------------------------------------------

DelayedDestroyer::DelayedDestroyer(World& world) : world_(world) {
    hook_ = world_.addPhaseHook(FramePhase::Tweens, [this] { tick(); });
}
void DelayedDestroyer::add(Handle<Object> target, float delay) {
    pending_.push_back({target, Time::time() + delay});
}
void DelayedDestroyer::tick() {
    double now = Time::time();
    // Moved out first, because destroy can lead to hooks that call add, which would grow the list
    // being walked. A target added at time 10 with delay 2 stays pending at 11.9 and goes at the
    // first tick from 12 on.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& p : due) {
        if (!p.target) continue;
        if (p.at <= now)
            p.target->destroy();
        else
            pending_.push_back(p);
    }
}

}  // namespace engine
