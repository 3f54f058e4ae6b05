#pragma once
// Routines: coroutines owned by a component, resumed by the frame loop. Starting one runs it at
// once up to its first wait. A routine stops for good when its object becomes inactive in the
// hierarchy or is destroyed. Scheduled calls run on game time, survive deactivation and end with
// their component.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/object.h"

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct Wait {
    WaitKind kind = WaitKind::None;
    double due = 0;          // game or real seconds, by kind
    std::int64_t frame = 0;  // frame the wait began in
    std::function<bool()> until;
};

class Routine {
  public:
    struct promise_type {
        Wait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    HandleType release() {
        auto h = h_;
        h_ = {};
        return h;
    }

  private:
    HandleType h_;
};

// Awaitables. Each sets the routine's wait; the scheduler resumes it when the wait is over.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct WaitSeconds : WaitBase {  // game seconds: stand still at time scale 0
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::HandleType h) const;
};
struct WaitRealSeconds : WaitBase {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::HandleType h) const;
};
struct NextFrame : WaitBase {
    void await_suspend(Routine::HandleType h) const;
};
struct EndOfFrame : WaitBase {
    void await_suspend(Routine::HandleType h) const;
};
struct WaitUntil : WaitBase {  // polled once a frame, whatever the time scale
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::HandleType h) const;
};

using TaskId = std::uint64_t;

class Scheduler {
  public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();

    TaskId start(Component* owner, Routine routine);
    // delay then once (interval < 0), or then every interval seconds; game time.
    TaskId schedule(Component* owner, std::function<void()> fn, float delay, float interval = -1);
    void stop(TaskId id);
    void stopRoutines(const Component* owner);
    void cancelCalls(const Component* owner);
    bool running(TaskId id) const;
    bool hasCalls(const Component* owner) const;
    size_t size() const;

    void runDue();         // routine phase of the frame
    void runEndOfFrame();  // end-of-frame phase
    void clear();

  private:
    // Where an entry waits: due times sit in heaps, frame and predicate waits are polled.
    enum class Queue : std::uint8_t { None, GameTime, RealTime, Polled, EndOfFrame };
    struct Entry {
        TaskId id = 0;
        Handle<Component> owner;
        Routine::HandleType routine;  // empty for a scheduled call
        std::function<void()> call;
        double due = 0;
        double interval = -1;
        bool dead = false;
        Queue queue = Queue::None;
        std::uint32_t filed = 0;  // bumped at each filing; older records are stale
    };
    struct Filing {
        double at;
        TaskId id;
        std::uint32_t filed;
        bool operator>(const Filing& o) const { return at != o.at ? at > o.at : id > o.id; }
    };
    Entry* find(TaskId id);
    void file(Entry& e);
    void fileAt(std::vector<Filing>& heap, Entry& e, Queue q, double at);
    bool current(const Filing& f, Queue q);
    void takeDue(std::vector<Filing>& heap, Queue q, double now);
    void rebuildHeaps();
    void kill(Entry& e);
    bool waitOver(const Entry& e) const;
    void resume(TaskId id);
    void compact();
    World& world_;
    std::vector<Entry> entries_;  // in id order
    std::vector<Filing> gameTimed_, realTimed_;
    std::vector<Filing> polled_, endOfFrame_;
    std::vector<TaskId> due_;
    size_t deadCount_ = 0;
    TaskId nextId_ = 1;
    TaskId runningId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
