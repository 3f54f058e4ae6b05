#pragma once
// The running engine: scene, time, routines, preferences and the frame loop. One world is
// current at a time; game code reaches it through World::current() and the static helpers.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace engine {

// Posted runs after input and the posted main-thread work: finished web transfers are seen there.
enum class FramePhase { Input, Posted, Tweens, Layout, Render };

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;  // game seconds since start
    double unscaledTime = 0;
    double levelLoadTime = 0;  // game time when the active scene loaded
    std::int64_t frameCount = 0;
    float maxDeltaTime = 1.0f / 3.0f;
};

// Frame time and time scale of the current world.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double timeSinceLevelLoad();
    static std::int64_t frameCount();
};

class World {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();
    void makeCurrent();

    Scene& scene() { return *scene_; }
    Scheduler& scheduler() { return scheduler_; }
    Prefs& prefs() { return prefs_; }
    TimeState& timeState() { return time_; }

    void registerScene(std::string name, SceneBuilder builder);
    // Loads a registered scene: builds it, then creation hooks, enable hooks, one resume report
    // and start hooks in start order. Kept objects of the previous scene survive.
    bool loadScene(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    // Builds a scene from a function without registering it (tests).
    void loadScene(const std::string& name, const SceneBuilder& builder);

    // One frame of the given real length (game time is scaled by the time scale).
    void step(float realDelta);
    void pause(bool paused);
    // Waits for the store's last write, runs the work posted meanwhile (its answers), saves
    // what that changed, and asks the loop to stop.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // Thread-safe: work finished on another thread is queued here and runs on the main thread
    // in the next frame, after input, in the order posted.
    void post(std::function<void()> work);

    // Systems of other engine modules hook into the frame through these.
    int addPhaseHook(FramePhase phase, std::function<void()> fn);
    void removePhaseHook(int id);

    // One instance per type, made on first use and kept for the world's lifetime.
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            auto holder =
                std::shared_ptr<void>(new T(*this), [](void* p) { delete static_cast<T*>(p); });
            it = services_.emplace(std::type_index(typeid(T)), holder).first;
            serviceOrder_.push_back(holder);
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* findService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Internal: queued by components that became live before their first start.
    void queueStart(Component* c);
    // Components whose update hook the frame calls, in tree order: live and wanting updates.
    const std::vector<Component*>& updateList() const { return updateList_; }

  private:
    friend class Scene;
    friend class Object;
    friend class Component;
    void runPhase(FramePhase phase);
    void runPosted();
    void runStarts(bool sortByOrder);
    void runUpdates();
    void createPass(Object& o);
    void enablePass(Object& o);
    // The update list follows each change of the tree or of a component's liveness; an
    // object's count of listed components in its subtree finds a place without a walk.
    void setListed(Component* c, bool listed);
    void unlistSubtree(Object& o);  // before o leaves its place in the tree
    void relistSubtree(Object& o);  // once o has its new place
    size_t listPosition(const Object& o, const Component* upTo) const;

    TimeState time_;
    Prefs prefs_;
    std::unique_ptr<Scene> scene_;
    Scheduler scheduler_;
    std::map<std::string, SceneBuilder> builders_;
    std::string activeScene_;
    std::vector<Handle<Component>> pendingStarts_;
    std::vector<Component*> updateList_;
    bool updating_ = false;
    size_t updateCursor_ = 0;  // next entry of the running update pass
    std::uint64_t updatePass_ = 0;
    struct PhaseHook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<PhaseHook> hooks_;
    int nextHookId_ = 1;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
    World* previous_ = nullptr;
    bool quitRequested_ = false;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::optional<std::chrono::steady_clock::time_point> lastStep_;
};

// Destroys objects after a delay in game seconds.
class DelayedDestroyer {
  public:
    explicit DelayedDestroyer(World& world);
    void add(Handle<Object> target, float delay);

  private:
    void tick();
    struct Pending {
        Handle<Object> target;
        double at;
    };
    World& world_;
    std::vector<Pending> pending_;
    int hook_ = 0;
};

// The current world's preference store.
inline Prefs& prefs() {
    return World::current().prefs();
}

// Destroys a newcomer when an instance of its type already exists (first one wins). Returns true
// when `self` holds the instance afterwards.
template <class T>
bool claimInstance(Handle<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        self->object()->destroy();
        return false;
    }
    instance = self;
    return true;
}
template <class T>
void releaseInstance(Handle<T>& instance, T* self) {
    if (instance.get() == self) instance.reset();
}

}  // namespace engine
