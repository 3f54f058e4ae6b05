/*
 * Runs a world frame by frame: posted work, routines, start and update hooks, end-of-frame freeing
 * and phase hooks follow a fixed order in step(). Loading a scene destroys the old roots, runs a
 * builder, then takes the new objects through create, enable, resume and start passes. Components
 * that want updates sit in one flat list kept in tree order; per-object counts in updaters_ turn a
 * place in the tree into an index. Hooks may change the scene while a pass runs, so passes work
 * from handles, or from a cursor that list edits move. The current world is a global that step()
 * and quit() set and restore.
 */
#include "engine/world.h"

#include <algorithm>
#include <chrono>

#include "engine/console.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

World::World() : scene_(std::make_unique<Scene>(*this)), scheduler_(*this) {
    previous_ = g_current;
    g_current = this;
    prefs_.setPoster([this](std::function<void()> work) { post(std::move(work)); });
}

World::~World() {
    // The store's writer may still post answers; the queue goes before the store does.
    prefs_.setPoster({});
    scheduler_.clear();
    scene_.reset();
    services_.clear();
    // Services go in reverse order of creation, after the scene they may observe.
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    // A world that is no longer the current one leaves the pointer alone.
    if (g_current == this) g_current = previous_;
}

// Needs a current world, as the pointer is not tested; currentOrNull() is for callers that may run
// without one.
World& World::current() {
    return *g_current;
}
World* World::currentOrNull() {
    return g_current;
}
void World::makeCurrent() {
    g_current = this;
}

float Time::deltaTime() {
    return World::current().timeState().deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::current().timeState().unscaledDeltaTime;
}
float Time::timeScale() {
    return World::current().timeState().timeScale;
}
void Time::setTimeScale(float scale) {
    // Zero, negative and NaN scales all fail the comparison and become 0, so scaled time can stop
    // but never run backwards.
    World::current().timeState().timeScale = scale > 0 ? scale : 0.0f;
}
double Time::time() {
    return World::current().timeState().time;
}
double Time::unscaledTime() {
    return World::current().timeState().unscaledTime;
}
double Time::timeSinceLevelLoad() {
    auto& t = World::current().timeState();
    return t.time - t.levelLoadTime;
}
std::int64_t Time::frameCount() {
    return World::current().timeState().frameCount;
}

void World::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

// The name is looked up before anything is destroyed, so an unknown one leaves the running scene
// as it was.
bool World::loadScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Console::error("no scene named \"" + name + "\"");
        return false;
    }
    auto builder = it->second;  // the builder may register scenes
    loadScene(name, builder);
    return true;
}

void World::loadScene(const std::string& name, const SceneBuilder& builder) {
    // The old scene goes, with its hooks; kept objects stay.
    std::vector<Handle<Object>> old;
    for (auto& r : scene_->roots_) old.emplace_back(r.get());
    for (auto& h : old)
        if (h) h->destroy();
    // The old objects are freed at the end of the frame like every destroyed object, so a
    // hook may load a scene and return safely.

    activeScene_ = name;
    // Set before the builder runs, so timeSinceLevelLoad() already reads 0 in the builder and in
    // the hooks below.
    time_.levelLoadTime = time_.time;
    // New objects are known by position: with 5 roots here and 8 after the builder, indices 5 to 7
    // get the passes.
    size_t firstNew = scene_->roots_.size();
    size_t firstKept = scene_->kept_.size();
    {
        // The destructor clears building_ even when the builder throws.
        struct Building {
            Scene& s;
            explicit Building(Scene& scene) : s(scene) { s.building_ = true; }
            ~Building() { s.building_ = false; }
        } building(*scene_);
        builder(*scene_);
    }

    // New roots, and new objects the builder already marked to survive loads.
    std::vector<Handle<Object>> fresh;
    for (size_t i = firstNew; i < scene_->roots_.size(); ++i)
        fresh.emplace_back(scene_->roots_[i].get());
    for (size_t i = firstKept; i < scene_->kept_.size(); ++i)
        fresh.emplace_back(scene_->kept_[i].get());
    for (auto& h : fresh)
        if (h) createPass(*h);
    for (auto& h : fresh)
        if (h) enablePass(*h);
    // One resume report at launch, before any start hook.
    std::vector<Handle<Component>> comps;
    for (auto& h : fresh)
        if (h)
            for (auto* c : h->getComponentsInChildren<Component>()) comps.emplace_back(c);
    for (auto& h : comps)
        if (auto* c = h.get())
            if (c->created_) c->onPause(false);
    runStarts(true);
}

// Parents are created before their children. Both lists are copied to handles first, since
// onCreate may add, destroy or move things; an object switched off by one of its own hooks gets no
// further onCreate here.
void World::createPass(Object& o) {
    if (o.destroyed_ || !o.activeInHierarchy()) return;
    std::vector<Handle<Component>> comps;
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c || c->created_ || c->destroyed_ || !o.activeInHierarchy()) continue;
        // Set before the call, so a pass started from inside onCreate does not create the
        // component twice.
        c->created_ = true;
        c->onCreate();
    }
    std::vector<Handle<Object>> kids;
    for (auto& k : o.children_) kids.emplace_back(k.get());
    // A child that a hook moved to another parent is left out of this walk.
    for (auto& h : kids)
        if (h && h->parent_ == &o) createPass(*h);
}

// A separate walk after createPass, so that an enabled component can rely on its neighbours'
// onCreate having run.
void World::enablePass(Object& o) {
    if (o.destroyed_ || !o.activeInHierarchy()) return;
    std::vector<Handle<Component>> comps;
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (auto* c = h.get()) c->refreshLive();
    std::vector<Handle<Object>> kids;
    for (auto& k : o.children_) kids.emplace_back(k.get());
    for (auto& h : kids)
        if (h && h->parent_ == &o) enablePass(*h);
}

void World::queueStart(Component* c) {
    if (c->startQueued_) return;
    // The flag keeps a component to one queue entry; runStarts() clears it when it takes the
    // entry.
    c->startQueued_ = true;
    pendingStarts_.emplace_back(c);
}

// Repeats until the queue is empty, so a component queued by an onStart still starts in this call,
// in a later batch. Sorting holds within a batch only: orders 5, 0, -1, 0 run as -1, 0, 0, 5, the
// two zeros in queue order.
void World::runStarts(bool sortByOrder) {
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        if (sortByOrder)
            std::stable_sort(batch.begin(), batch.end(), [](auto& a, auto& b) {
                int oa = a ? a->startOrder() : 0, ob = b ? b->startOrder() : 0;
                return oa < ob;
            });
        for (auto& h : batch) {
            Component* c = h.get();
            if (!c) continue;
            // Cleared before the checks, so a component that is not live now can be queued again
            // later.
            c->startQueued_ = false;
            if (c->started_ || c->destroyed_) continue;
            if (!c->live_) continue;  // starts when next enabled
            c->started_ = true;
            c->onStart();
        }
    }
}

void World::runUpdates() {
    // The list follows changes made by the hooks; the cursor moves with them. What a hook lists
    // during the pass waits for the next frame.
    ++updatePass_;
    updating_ = true;
    updateCursor_ = 0;
    while (updateCursor_ < updateList_.size()) {
        // The cursor steps on before the hook runs. If the component at index 3 unlists itself,
        // the cursor drops from 4 to 3, which is where its successor now sits.
        Component* c = updateList_[updateCursor_++];
        if (c->listedInPass_ == updatePass_) continue;
        if (c->live_ && c->started_ && !c->destroyed_) c->onUpdate();
    }
    updating_ = false;
}

// Counts the listed components that come before a place in the tree: an object's own components
// first, then its children's subtrees in order. If a root has 2 listed components and its first
// child holds 3 updaters, the second child's block starts at 2 + 3 = 5, plus whatever earlier
// roots hold. A null upTo gives the start of the object's block.
size_t World::listPosition(const Object& o, const Component* upTo) const {
    size_t n = 0;
    if (upTo)
        for (auto& k : o.components_) {
            if (k.get() == upTo) break;
            n += k->listed_;
        }
    for (const Object* x = &o;; x = x->parent_) {
        const Object* p = x->parent_;
        const auto& siblings = p ? p->children_ : (x->kept_ ? scene_->kept_ : scene_->roots_);
        for (auto& s : siblings) {
            if (s.get() == x) break;
            n += static_cast<size_t>(s->updaters_);
        }
        if (!p) {
            // Kept roots come after the scene's own.
            if (x->kept_)
                for (auto& r : scene_->roots_) n += static_cast<size_t>(r->updaters_);
            break;
        }
        for (auto& k : p->components_) n += k->listed_;
    }
    return n;
}

void World::setListed(Component* c, bool listed) {
    if (c->listed_ == listed) return;
    Object& o = *c->object_;
    const size_t at = listPosition(o, c);
    c->listed_ = listed;
    const int delta = listed ? 1 : -1;
    for (Object* x = &o; x; x = x->parent_) x->updaters_ += delta;
    if (listed) {
        updateList_.insert(updateList_.begin() + static_cast<std::ptrdiff_t>(at), c);
        c->listedInPass_ = updating_ ? updatePass_ : 0;
        // An insert exactly at the cursor does not move it; the loop then meets the newcomer and
        // passes over it by its listedInPass_ mark.
        if (updating_ && at < updateCursor_) ++updateCursor_;
    } else {
        updateList_.erase(updateList_.begin() + static_cast<std::ptrdiff_t>(at));
        if (updating_ && at < updateCursor_) --updateCursor_;
    }
}

// A subtree's listed components are one unbroken run in updateList_, so a single erase of
// updaters_ entries removes them all.
void World::unlistSubtree(Object& o) {
    const int n = o.updaters_;
    if (n == 0) return;
    const size_t at = listPosition(o, nullptr);
    updateList_.erase(updateList_.begin() + static_cast<std::ptrdiff_t>(at),
                      updateList_.begin() + static_cast<std::ptrdiff_t>(at) + n);
    if (updating_ && at < updateCursor_)
        updateCursor_ = std::max(at, updateCursor_ - static_cast<size_t>(n));
    // Starts at the parent because clear() below still needs the subtree's own counts: it skips
    // branches whose count is 0.
    for (Object* x = o.parent_; x; x = x->parent_) x->updaters_ -= n;
    std::function<void(Object&)> clear = [&](Object& x) {
        if (x.updaters_ == 0) return;
        x.updaters_ = 0;
        for (auto& k : x.components_) k->listed_ = false;
        for (auto& ch : x.children_) clear(*ch);
    };
    clear(o);
}

// Expects a subtree with nothing listed, as unlistSubtree() leaves it, because updaters_ is
// overwritten with the number found here. The object must already hang under its final parent,
// which decides both the ancestors' counts and the position.
void World::relistSubtree(Object& o) {
    std::vector<Component*> found;
    std::function<int(Object&)> collect = [&](Object& x) {
        int n = 0;
        // Own components before children, the same order listPosition() counts in; the two must
        // stay in step.
        for (auto& k : x.components_)
            if (k->live_ && k->wantsUpdate_ && !k->destroyed_ && !k->listed_) {
                k->listed_ = true;
                k->listedInPass_ = updating_ ? updatePass_ : 0;
                found.push_back(k.get());
                ++n;
            }
        for (auto& ch : x.children_) n += collect(*ch);
        x.updaters_ = n;
        return n;
    };
    const int n = collect(o);
    if (n == 0) return;
    for (Object* x = o.parent_; x; x = x->parent_) x->updaters_ += n;
    const size_t at = listPosition(o, nullptr);
    updateList_.insert(updateList_.begin() + static_cast<std::ptrdiff_t>(at), found.begin(),
                       found.end());
    if (updating_ && at < updateCursor_) updateCursor_ += found.size();
}

int World::addPhaseHook(FramePhase phase, std::function<void()> fn) {
    hooks_.push_back({nextHookId_, phase, std::move(fn)});
    return nextHookId_++;
}

void World::removePhaseHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](auto& h) { return h.id == id; }),
                 hooks_.end());
}

void World::runPhase(FramePhase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            // Runs a copy, because a hook that adds or removes hooks may move or destroy the
            // stored function.
            auto fn = hooks_[i].fn;
            fn();
        }
}

void World::step(float realDelta) {
    World* outer = g_current;
    g_current = this;
    if (realDelta < 0) realDelta = 0;
    float clamped = std::min(realDelta, time_.maxDeltaTime);
    time_.frameCount++;
    time_.unscaledDeltaTime = realDelta;
    time_.unscaledTime += realDelta;
    // Only scaled time is clamped. With a maximum of 0.1 and a scale of 0.5, a 2 second stall
    // gives a deltaTime of 0.05 while unscaledDeltaTime stays 2.
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;

    runPhase(FramePhase::Input);
    runPosted();
    runPhase(FramePhase::Posted);
    scheduler_.runDue();
    // Before the updates, since runUpdates() passes over components that have not started; one
    // queued earlier in the frame can start and update in the same frame.
    runStarts(false);
    runUpdates();
    runPhase(FramePhase::Tweens);
    runPhase(FramePhase::Layout);
    scheduler_.runEndOfFrame();
    scene_->freeDestroyed();
    // Autosave follows the real clock: a headless run simulates frames far faster than they last.
    auto now = std::chrono::steady_clock::now();
    // The first step has no earlier reading and counts as 0 seconds.
    double elapsed = lastStep_ ? std::chrono::duration<double>(now - *lastStep_).count() : 0.0;
    lastStep_ = now;
    prefs_.tick(elapsed);
    runPhase(FramePhase::Render);
    g_current = outer;
}

// The lock lets other threads hand work to the thread that steps the world.
void World::post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void World::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(postedMutex_);
        // The lock is held only for the swap, so the work itself may call post().
        batch.swap(posted_);
    }
    // Work posted while the batch runs waits for the next frame.
    for (auto& work : batch)
        if (work) work();
}

// Collects first and calls afterwards, as onPause may change the scene being walked. Components
// not yet created, or on inactive objects, are not told.
void World::pause(bool paused) {
    std::vector<Handle<Component>> comps;
    scene_->forEach([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components_)
            if (c->created_ && !c->destroyed_) comps.emplace_back(c.get());
    });
    for (auto& h : comps)
        if (auto* c = h.get()) c->onPause(paused);
    if (paused) prefs_.flush();  // the system may end a paused game without a word
}

void World::quit() {
    prefs_.flush();
    // The store's answers to what is now on disk (a purchase waiting to be confirmed) are heard
    // before the game goes, not left for a frame that never comes.
    World* outer = g_current;
    g_current = this;
    runPosted();
    g_current = outer;
    // Saves what the posted work has just changed.
    prefs_.flush();
    quitRequested_ = true;
}

}  // namespace engine
