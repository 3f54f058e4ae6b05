/*
 * Holds the object tree and carries out the changes to its shape: creating, copying, detaching and
 * destroying. Ownership sits in lists of unique_ptr, the two root lists here and the child list of
 * each parent, so the raw pointers handed out are borrowed. Each change moves the structure
 * version, which tells the cached name lookup to drop its pointers. Destruction has two stages:
 * destroyObject detaches a subtree, runs its hooks and parks it, and freeDestroyed releases the
 * memory later.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

Scene::~Scene() {
    // Free children before parents' bookkeeping disappears; no hooks run at teardown.
    roots_.clear();
    kept_.clear();
    deadObjects_.clear();
    deadComponents_.clear();
    markStructureChanged();
}

Object* Scene::createObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(this, std::move(name));
    Object* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    markTreeChanged();
    return raw;
}

namespace {
void collectNamed(Object* o, std::string_view name, std::vector<Object*>& out) {
    if (o->name() == name) out.push_back(o);
    for (size_t i = 0; i < o->childCount(); ++i) collectNamed(o->child(i), name, out);
}
}  // namespace

const std::vector<Object*>& Scene::objectsNamed(std::string_view name) const {
    // The cached pointers are good for one structure version. Any code that adds or removes
    // objects must mark the change, or a later lookup could return a freed object.
    if (namedVersion_ != structureVersion()) {
        named_.clear();
        namedVersion_ = structureVersion();
    }
    auto it = named_.find(name);
    if (it == named_.end()) {
        std::vector<Object*> found;
        for (auto* list : {&roots_, &kept_})
            for (auto& r : *list) collectNamed(r.get(), name, found);
        // An empty result is stored too, so repeated searches for a missing name cost no walk.
        // Adding other names leaves the returned reference valid; the clear above ends it.
        it = named_.emplace(std::string(name), std::move(found)).first;
    }
    return it->second;
}

Object* Scene::find(std::string_view name) const {
    // A whole-tree walk per call was the cost of logging; the objects of a name are kept while
    // the structure stays, and the first active one in tree order is the answer as before.
    for (Object* o : objectsNamed(name))
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

// Parents are visited before their children. The callback must not add or remove roots, because
// the range loop holds iterators into those lists.
void Scene::forEach(const std::function<void(Object&)>& fn) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        fn(o);
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (auto* list : {&roots_, &kept_})
        for (auto& r : *list) walk(*r);
}

std::vector<std::unique_ptr<Object>>& Scene::siblingsOf(Object* o) {
    if (o->parent_) return o->parent_->children_;
    return o->kept_ ? kept_ : roots_;
}

bool Scene::contains(Object* o) {
    auto& list = siblingsOf(o);
    return std::any_of(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
}

std::unique_ptr<Object> Scene::take(Object* o) {
    auto& list = siblingsOf(o);
    auto it = std::find_if(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

void Scene::destroyObject(Object* o) {
    if (!o || o->destroyed_) return;
    // Leave the parent and every query at once; the next sibling takes the index now.
    if (contains(o)) world_.unlistSubtree(*o);
    o->markDestroyed();
    // The local pointer keeps the subtree alive while the hooks run, as it is not yet in the list
    // that freeDestroyed empties.
    auto owned = take(o);
    o->parent_ = nullptr;
    markTreeChanged();

    // Disable and destroy hooks, parents before children, then handles read as empty.
    std::vector<Object*> order;
    std::function<void(Object*)> collect = [&](Object* x) {
        order.push_back(x);
        for (auto& c : x->children_) collect(c.get());
    };
    collect(o);
    for (Object* x : order) {
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            // A hook may already have destroyed this component or its object; the flag keeps its
            // hooks from running twice.
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            world_.scheduler().stopRoutines(c);
            world_.scheduler().cancelCalls(c);
            if (c->live_) {
                // Cleared before the call, so code reached from onDisable already sees the
                // component as not live. A component that was created but not live gets onDestroy
                // alone.
                c->live_ = false;
                c->onDisable();
            }
            if (c->created_) c->onDestroy();
        }
    }
    for (Object* x : order) {
        for (auto& c : x->components_) c->invalidateHandles();
        x->invalidateHandles();
    }
    markStructureChanged();  // the hooks above ran while components were still being marked
    if (owned) deadObjects_.push_back(std::move(owned));
}

void Scene::freeDestroyed() {
    // Freeing may run destructors that destroy more; loop until quiet.
    while (!deadObjects_.empty() || !deadComponents_.empty()) {
        // The locals die at the end of each turn, while the emptied members can take whatever
        // those destructors destroy.
        auto objs = std::move(deadObjects_);
        auto comps = std::move(deadComponents_);
        deadObjects_.clear();
        deadComponents_.clear();
    }
}

std::unique_ptr<Object> Scene::copyTree(const Object& original, Object* parent, CloneMap& map) {
    auto copy = std::make_unique<Object>(this, original.name_);
    copy->parent_ = parent;
    copy->activeSelf_ = original.activeSelf_;
    copy->rect_ = original.rect_;
    map.add(&original, copy.get());
    for (auto& c : original.components_) {
        if (c->destroyed_) continue;
        auto cc = c->clone();
        cc->object_ = copy.get();
        // The copy starts with no hook history, whatever state the original was in, so its own
        // creation and enable passes can run.
        cc->created_ = cc->live_ = cc->started_ = cc->startQueued_ = false;
        map.add(c.get(), cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : original.children_) copy->children_.push_back(copyTree(*ch, copy.get(), map));
    return copy;
}

Object* Scene::instantiate(const Object& original, Object* parent) {
    CloneMap map;
    auto copy = copyTree(original, parent, map);
    Object* raw = copy.get();
    std::function<void(Object&)> remap = [&](Object& o) {
        for (auto& c : o.components_) c->remapReferences(map);
        for (auto& ch : o.children_) remap(*ch);
    };
    // Remapping waits for the whole copy: a component may refer to an object that is copied after
    // it, and the map is complete only now.
    remap(*raw);
    if (parent)
        parent->children_.push_back(std::move(copy));
    else
        roots_.push_back(std::move(copy));
    markTreeChanged();
    if (!building_ && raw->activeInHierarchy()) {
        world_.createPass(*raw);
        // A creation hook may destroy the copy. The pointer still holds until freeDestroyed runs,
        // so the flag can be read here.
        if (!raw->destroyed_) world_.enablePass(*raw);
    }
    return raw;
}

}  // namespace engine
