#pragma once
// The scene: root objects in tree order, the objects kept across loads, and the queries game
// code uses. Destroyed objects leave every query at once and are freed at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/string_hash.h"

namespace engine {

class Scene {
  public:
    explicit Scene(World& world) : world_(world) {}
    ~Scene();
    World& world() const { return world_; }

    Object* createObject(std::string name, Object* parent = nullptr);
    // First active object with the name, in tree order; kept objects are searched last.
    Object* find(std::string_view name) const;
    // Every component of the type, in tree order (only on active objects unless asked).
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* list : {&roots_, &kept_})
            for (auto& r : *list) r->template collect<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        auto all = findComponents<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // A copy of the template under the parent (null: scene root). When the copy is active in the
    // hierarchy its creation and enable hooks run inside this call.
    Object* instantiate(const Object& original, Object* parent = nullptr);

    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<Object>>& keptRoots() const { return kept_; }
    // Visits every object in tree order (inactive ones too).
    void forEach(const std::function<void(Object&)>& fn) const;

    // While building, objects and components get no hooks; the loader runs them afterwards.
    bool building() const { return building_; }

  private:
    friend class Object;
    friend class World;
    friend class Component;
    std::vector<std::unique_ptr<Object>>& siblingsOf(Object* o);
    std::unique_ptr<Object> take(Object* o);
    bool contains(Object* o);  // o is in its sibling list
    void destroyObject(Object* o);
    void freeDestroyed();
    void markTreeChanged() { markStructureChanged(); }
    std::unique_ptr<Object> copyTree(const Object& original, Object* parent, CloneMap& map);

    World& world_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<std::unique_ptr<Object>> kept_;
    std::vector<std::unique_ptr<Object>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    bool building_ = false;
    // Every object of a name asked for (inactive ones too), in search order, while the
    // structure stays as it was.
    mutable std::unordered_map<std::string, std::vector<Object*>, StringHash, std::equal_to<>>
        named_;
    mutable std::uint64_t namedVersion_ = 0;
    const std::vector<Object*>& objectsNamed(std::string_view name) const;
};

}  // namespace engine
