#pragma once
// Scene objects, their components and checked weak references.
//
// A scene owns its objects; an object owns its components and its ordered children. Handles
// (id + generation) read as empty once their target is destroyed, so anything that can outlive
// its target holds a handle; raw pointers are for the length of one call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/rect_placement.h"

namespace engine {

class Scene;
class Entity;
class Object;
class Component;
class World;
class Routine;
class Scheduler;

// Process-wide on purpose, not per world: entities (components in content templates, copies) are
// made before any world exists and may move between scenes, and a handle must read the same
// wherever it is held. The contract:
// - main thread only, like all game code; nothing here is locked;
// - a slot freed by a destroyed entity is reused only under a new generation, so a handle to it
//   stays empty for good, whichever world is current (tests make many worlds in one process and
//   need no reset);
// - the table holds as many slots as entities were ever alive at once;
// - structureVersion only rises; memos compare it for equality, so it needs no reset either.
namespace detail {
inline std::uint64_t structureVersion = 1;
// Where each entity id points (index id - 1); handles are read through it every frame.
struct EntitySlot {
    Entity* ptr = nullptr;
    std::uint32_t generation = 1;
    bool alive = false;
};
inline std::vector<EntitySlot> entitySlots;  // constant-initialised: usable from any constructor
}  // namespace detail
// Changes whenever any object gains or loses a child, a parent or a component (one marked
// destroyed counts): a memo of what a tree holds compares it to know it still holds.
inline std::uint64_t structureVersion() {
    return detail::structureVersion;
}
inline void markStructureChanged() {
    ++detail::structureVersion;
}

// Base of everything a handle can point at. Every entity gets a fresh id, copies included.
class Entity {
  public:
    Entity();
    Entity(const Entity&);
    Entity& operator=(const Entity&) { return *this; }
    virtual ~Entity();

    std::uint32_t entityId() const { return id_; }
    std::uint32_t entityGeneration() const;
    // Handles read as empty from this call on; memory stays until the owner frees it.
    void invalidateHandles();
    bool handlesValid() const;

    static Entity* lookup(std::uint32_t id, std::uint32_t generation) {
        const auto& s = detail::entitySlots;
        if (id == 0 || id > s.size()) return nullptr;
        const auto& slot = s[id - 1];
        return slot.alive && slot.generation == generation ? slot.ptr : nullptr;
    }

  private:
    std::uint32_t id_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {
        reset(other.get());
    }

    void reset(T* target = nullptr) {
        if (target) {
            id_ = target->entityId();
            gen_ = target->entityGeneration();
        } else {
            id_ = gen_ = 0;
        }
    }
    T* get() const {
        if (id_ == 0) return nullptr;
        return static_cast<T*>(Entity::lookup(id_, gen_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    std::uint32_t id() const { return id_; }

  private:
    std::uint32_t id_ = 0;
    std::uint32_t gen_ = 0;
};

// Maps entities of a template to their copies, so a copied component can point its fields at
// the copy's own children instead of the template's.
class CloneMap {
  public:
    void add(const Entity* from, Entity* to) { map_[from->entityId()] = to; }
    template <class T>
    void remap(Handle<T>& h) const {
        if (h.id() == 0) return;
        auto it = map_.find(h.id());
        if (it != map_.end()) h.reset(static_cast<T*>(it->second));
    }
    template <class T>
    void remap(std::vector<Handle<T>>& list) const {
        for (auto& h : list) remap(h);
    }

  private:
    std::unordered_map<std::uint32_t, Entity*> map_;
};

class Component : public Entity {
  public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    Object* object() const { return object_; }
    const std::string& name() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Created, enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    template <class T>
    T* getComponent() const;
    // A small number naming the component's dynamic type, the same for every component of that
    // type (given on first use; never 0).
    std::uint32_t dynamicTypeIndex() const { return typeIndex_ ? typeIndex_ : firstTypeIndex(); }

    // Routines and scheduled calls owned by this component (see engine/routine.h).
    std::uint64_t startRoutine(Routine routine);
    void stopAllRoutines();
    std::uint64_t invoke(std::function<void()> fn, float delay);
    std::uint64_t invokeRepeating(std::function<void()> fn, float delay, float interval);
    void cancelInvokes();

    // Hooks, called by the scene.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onDestroy() {}
    virtual void onPause(bool /*paused*/) {}
    // A named message sent to the object; return false when this component has no such operation.
    virtual bool onMessage(std::string_view /*name*/) { return false; }
    // Start hooks at load run sorted by this (lower first; ties in tree order).
    virtual int startOrder() const { return 0; }
    // Whether frames call onUpdate. Components with no update hook turn it off in their
    // constructor, so frames skip them; turned on or off later, a live component joins or leaves
    // the frame's update list at once (one turned on during the update pass waits for the next).
    bool wantsUpdate() const { return wantsUpdate_; }
    void setWantsUpdate(bool want);

    // A copy of this component for a copied object (see ComponentOf).
    virtual std::unique_ptr<Component> clone() const = 0;
    // After a subtree was copied: point fields that referred into the template at the copy.
    virtual void remapReferences(const CloneMap& /*map*/) {}

  private:
    friend class Object;
    friend class Scene;
    friend class World;
    friend class Scheduler;
    void refreshLive();
    std::uint32_t firstTypeIndex() const;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool wantsUpdate_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool listed_ = false;             // in the world's update list
    std::uint64_t listedInPass_ = 0;  // listed during that update pass: waits for the next
    int tasks_ = 0;                   // routines and scheduled calls not yet ended
    mutable std::uint32_t typeIndex_ = 0;
};

// The component as a T, or null. Lookups by type run every frame (slot kinds, pieces), and a
// failed dynamic_cast compares type names, so the answer per dynamic type is remembered.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        // By dynamic type index: 0 not asked yet, 1 a T, -1 not a T.
        static std::vector<signed char> seen;
        const std::uint32_t at = c->dynamicTypeIndex();
        if (at < seen.size() && seen[at]) return seen[at] > 0 ? static_cast<T*>(c) : nullptr;
        T* t = dynamic_cast<T*>(c);
        if (at >= seen.size()) seen.resize(at + 1, 0);
        seen[at] = t ? 1 : -1;
        return t;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Base for concrete components: supplies the copy used when a template object is copied.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Object : public Entity {
  public:
    Object(Scene* scene, std::string name);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) {
        name_ = std::move(name);
        markStructureChanged();  // lookups by name change with it
    }
    Scene* scene() const { return scene_; }
    World& world() const;

    // Tree.
    Object* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const {  // null when out of range
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // Direct child by name, inactive ones included.
    Object* findChild(std::string_view name) const;
    // A slash path below this object ("A/B/C"), inactive objects included.
    Object* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Moves this object under another parent (null: scene root) at the end, or at an index.
    void setParent(Object* parent, int index = -1);
    Object* createChild(std::string name);

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Nearest component among this object and its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // This object and every descendant, in tree order.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void removeComponent(Component* c);

    // Sends a named message to every component; those without the operation ignore it.
    // Returns true when some component handled it.
    bool sendMessage(std::string_view name);

    bool destroyed() const { return destroyed_; }
    void destroy();
    void destroy(float delaySeconds);

    RectPlacement& rect() { return rect_; }
    const RectPlacement& rect() const { return rect_; }

    // Survives scene loads (root objects only: a child is moved to the root first, unless its
    // root already survives, when nothing changes).
    void keepOnLoad();
    bool keptOnLoad() const { return kept_; }

  private:
    friend class Scene;
    friend class Component;
    friend class World;
    void attach(std::unique_ptr<Component> c);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collect<T>(out, includeInactive);
    }
    void refreshSubtree();
    void markDestroyed();

    Scene* scene_;
    std::string name_;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectPlacement rect_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    int updaters_ = 0;  // listed components in this subtree
};

template <class T>
T* Component::getComponent() const {
    return object_ ? object_->getComponent<T>() : nullptr;
}

// A component of an object looked up once and held, for lookups made every frame. It looks
// again once any tree changed (a component added, removed or destroyed anywhere moves
// structureVersion) or another object is asked; a copy starts empty, so a copied owner finds
// its own object's component.
template <class T>
class CachedComponent {
  public:
    CachedComponent() = default;
    CachedComponent(const CachedComponent&) {}
    CachedComponent& operator=(const CachedComponent&) {
        version_ = 0;
        return *this;
    }

    T* get(const Object& o) {
        if (version_ == structureVersion() && owner_ == &o) return held_;
        held_ = o.getComponent<T>();
        owner_ = &o;
        version_ = structureVersion();
        return held_;
    }

  private:
    T* held_ = nullptr;
    const Object* owner_ = nullptr;
    std::uint64_t version_ = 0;  // 0: never looked
};

}  // namespace engine
