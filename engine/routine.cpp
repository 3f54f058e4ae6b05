/*
 * Runs components' coroutines and delayed calls from two frame phases, runDue() and
 * runEndOfFrame(). Awaiting writes a wait into the coroutine's promise, and resume() then files
 * the entry by that wait in a time heap or a plain list, where a later phase finds it. Queue
 * records name an entry by id and filing number, so outdated ones are recognised and skipped.
 * Stopping only marks an entry dead; compact() frees it once depth_ is zero.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/console.h"
#include "engine/world.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::HandleType h) const {
    auto& w = h.promise().wait;
    // Clearing the whole wait also drops a predicate left by an earlier WaitUntil, with whatever
    // it captured.
    w = {};
    w.kind = WaitKind::GameSeconds;
    w.due = Time::time() + seconds;
}
void WaitRealSeconds::await_suspend(Routine::HandleType h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = WaitKind::RealSeconds;
    w.due = Time::unscaledTime() + seconds;
}
void NextFrame::await_suspend(Routine::HandleType h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = WaitKind::NextFrame;
    // waitOver() asks for a later frame number than this: a wait begun in frame 10 ends in frame
    // 11.
    w.frame = Time::frameCount();
}
void EndOfFrame::await_suspend(Routine::HandleType h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = WaitKind::EndOfFrame;
    w.frame = Time::frameCount();
}
void WaitUntil::await_suspend(Routine::HandleType h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = WaitKind::Until;
    w.until = predicate;
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    // Dead entries not yet compacted still own a coroutine frame, so they are destroyed too.
    // nextId_ keeps counting, so an old id never names a later task.
    for (auto& e : entries_)
        if (e.routine) e.routine.destroy();
    entries_.clear();
    gameTimed_.clear();
    realTimed_.clear();
    polled_.clear();
    endOfFrame_.clear();
    deadCount_ = 0;
}

// Binary search works because ids grow, entries are appended and erasing keeps their order. The
// pointer holds only until entries_ next grows or is compacted.
Scheduler::Entry* Scheduler::find(TaskId id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, TaskId v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

// Frees nothing, since the entry's coroutine may be the one running. The owner's tasks_ drops at
// once, and the dead check keeps a second kill from counting twice.
void Scheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    ++deadCount_;
    if (Component* o = e.owner.get()) --o->tasks_;
}

void Scheduler::fileAt(std::vector<Filing>& list, Entry& e, Queue q, double at) {
    e.queue = q;
    // The new number makes the entry's earlier records stale, so none has to be searched for and
    // removed from a heap.
    list.push_back({at, e.id, ++e.filed});
    if (q == Queue::GameTime || q == Queue::RealTime)
        std::push_heap(list.begin(), list.end(), std::greater<>());
}

// Files a waiting entry where the frame will look for it.
void Scheduler::file(Entry& e) {
    if (!e.routine) {
        fileAt(gameTimed_, e, Queue::GameTime, e.due);
        return;
    }
    const Wait& w = e.routine.promise().wait;
    switch (w.kind) {
        case WaitKind::GameSeconds:
            fileAt(gameTimed_, e, Queue::GameTime, w.due);
            break;
        case WaitKind::RealSeconds:
            fileAt(realTimed_, e, Queue::RealTime, w.due);
            break;
        case WaitKind::EndOfFrame:
            fileAt(endOfFrame_, e, Queue::EndOfFrame, 0);
            break;
        default:
            fileAt(polled_, e, Queue::Polled, 0);
            break;
    }
    // Records of stopped tasks wait in the heaps until their time; a long wait must not keep
    // many of them.
    if (gameTimed_.size() + realTimed_.size() > 64 + 2 * entries_.size()) rebuildHeaps();
}

bool Scheduler::current(const Filing& f, Queue q) {
    const Entry* e = find(f.id);
    return e && !e->dead && e->queue == q && e->filed == f.filed;
}

void Scheduler::rebuildHeaps() {
    for (auto* heap : {&gameTimed_, &realTimed_}) {
        const Queue q = heap == &gameTimed_ ? Queue::GameTime : Queue::RealTime;
        std::erase_if(*heap, [&](const Filing& f) { return !current(f, q); });
        std::make_heap(heap->begin(), heap->end(), std::greater<>());
    }
}

void Scheduler::takeDue(std::vector<Filing>& heap, Queue q, double now) {
    while (!heap.empty() && heap.front().at <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const Filing f = heap.back();
        heap.pop_back();
        if (current(f, q)) {
            find(f.id)->queue = Queue::None;
            due_.push_back(f.id);
        }
    }
}

TaskId Scheduler::start(Component* owner, Routine routine) {
    auto h = routine.release();
    if (!h) return 0;
    if (!owner || owner->destroyed() || !owner->object() || !owner->object()->activeInHierarchy()) {
        Console::warning("a routine cannot start on an inactive or destroyed object");
        h.destroy();
        return 0;
    }
    Entry e;
    e.id = nextId_++;
    e.owner = owner;
    e.routine = h;
    TaskId id = e.id;
    entries_.push_back(std::move(e));
    ++owner->tasks_;
    // May run the routine to its end, or until it stops itself, so the returned id can already
    // belong to no live task.
    resume(id);
    return id;
}

TaskId Scheduler::schedule(Component* owner, std::function<void()> fn, float delay,
                           float interval) {
    if (!owner || owner->destroyed()) return 0;
    Entry e;
    e.id = nextId_++;
    e.owner = owner;
    e.call = std::move(fn);
    e.due = Time::time() + std::max(0.0f, delay);
    e.interval = interval;
    entries_.push_back(std::move(e));
    ++owner->tasks_;
    file(entries_.back());
    return entries_.back().id;
}

void Scheduler::stop(TaskId id) {
    if (Entry* e = find(id)) kill(*e);
    compact();
}

void Scheduler::stopRoutines(const Component* owner) {
    // tasks_ counts live routines and calls together: zero ends the search early, any other count
    // needs the scan.
    if (!owner || owner->tasks_ == 0) return;
    bool any = false;
    for (auto& e : entries_)
        if (e.routine && !e.dead && e.owner.get() == owner) {
            kill(e);
            any = true;
        }
    if (any) compact();
}

void Scheduler::cancelCalls(const Component* owner) {
    if (!owner || owner->tasks_ == 0) return;
    bool any = false;
    for (auto& e : entries_)
        if (!e.routine && !e.dead && e.owner.get() == owner) {
            kill(e);
            any = true;
        }
    if (any) compact();
}

bool Scheduler::running(TaskId id) const {
    return const_cast<Scheduler*>(this)->find(id) && !const_cast<Scheduler*>(this)->find(id)->dead;
}

bool Scheduler::hasCalls(const Component* owner) const {
    if (!owner || owner->tasks_ == 0) return false;
    for (auto& e : entries_)
        if (!e.routine && !e.dead && e.owner.get() == owner) return true;
    return false;
}

size_t Scheduler::size() const {
    return entries_.size() - deadCount_;
}

bool Scheduler::waitOver(const Entry& e) const {
    const Wait& w = e.routine.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::GameSeconds:
            return Time::time() >= w.due;
        case WaitKind::RealSeconds:
            return Time::unscaledTime() >= w.due;
        case WaitKind::NextFrame:
            return Time::frameCount() > w.frame;
        case WaitKind::EndOfFrame:
            return false;  // resumed by runEndOfFrame
        case WaitKind::Until:
            // An empty predicate ends the wait at once. The function lives in the coroutine frame,
            // which runDue() keeps from being compacted through depth_, so it may stop its own
            // routine or start others while it runs.
            return !w.until || w.until();
    }
    return true;
}

void Scheduler::resume(TaskId id) {
    Entry* e = find(id);
    if (!e) return;
    auto h = e->routine;
    e->queue = Queue::None;
    TaskId outer = runningId_;
    runningId_ = id;
    ++depth_;
    h.resume();
    --depth_;
    runningId_ = outer;
    // The entry may have moved while the routine ran.
    if ((e = find(id)) && !e->dead) {
        if (h.done())
            kill(*e);
        else
            file(*e);
    }
    // When a routine starts another, depth_ goes 1, 2, 1 and the inner call frees nothing; the
    // outer one brings it back to 0 and compacts.
    compact();
}

void Scheduler::compact() {
    if (depth_ > 0 || deadCount_ == 0) return;  // never free a frame that is running
    std::erase_if(entries_, [](Entry& e) {
        if (!e.dead) return false;
        if (e.routine) e.routine.destroy();
        return true;
    });
    deadCount_ = 0;
}

void Scheduler::runDue() {
    // Due entries come from the heaps; frame and predicate waits are polled. They run in the
    // order they were started or scheduled; entries added meanwhile wait for the next frame.
    due_.clear();
    takeDue(gameTimed_, Queue::GameTime, Time::time());
    takeDue(realTimed_, Queue::RealTime, Time::unscaledTime());
    std::vector<Filing> polled;
    // Swapped out first, so an entry filed again during the pass lands in the emptied list and is
    // not polled twice in a frame.
    polled.swap(polled_);
    for (const Filing& f : polled)
        if (current(f, Queue::Polled)) {
            find(f.id)->queue = Queue::None;
            due_.push_back(f.id);
        }
    std::sort(due_.begin(), due_.end());
    const std::vector<TaskId> order = std::move(due_);
    due_.clear();
    ++depth_;  // compaction waits for the end of the pass, so entries stay put between lookups
    for (TaskId id : order) {
        Entry* e = find(id);
        if (!e || e->dead) continue;
        Component* owner = e->owner.get();
        if (!owner) {
            kill(*e);
            continue;
        }
        if (e->routine) {
            if (!owner->object()->activeInHierarchy()) {
                kill(*e);
                continue;
            }
            // A predicate may activate, deactivate or destroy anything: find the entry again
            // afterwards.
            const bool over = waitOver(*e);
            e = find(id);
            if (!e || e->dead) continue;
            if (over) {
                // Lets resume() compact once the routine returns. Entries may shift then, so e is
                // not used again and the next id is looked up afresh.
                --depth_;
                resume(id);
                ++depth_;
            } else {
                file(*e);
            }
        } else {
            auto fn = e->call;  // the call may stop itself or schedule more
            if (e->interval > 0) {
                // Adds to the old due time, not the current one, so the rhythm holds: due 10,
                // interval 2, run at 10.3, next due 12. After a long frame, missed runs follow one
                // per pass.
                e->due += e->interval;
                file(*e);
            } else {
                kill(*e);
            }
            // Comes last because the call may add tasks and so move the entries. A one-time call
            // is already dead here, so hasCalls() no longer counts it.
            fn();
        }
    }
    --depth_;
    compact();
}

void Scheduler::runEndOfFrame() {
    std::vector<Filing> waiting;
    // A routine that awaits EndOfFrame again lands in the emptied list and runs in the next pass,
    // so this one ends.
    waiting.swap(endOfFrame_);
    std::vector<TaskId> order;
    for (const Filing& f : waiting)
        if (current(f, Queue::EndOfFrame)) order.push_back(f.id);
    std::sort(order.begin(), order.end());
    for (TaskId id : order) {
        Entry* e = find(id);
        if (!e || e->dead) continue;
        Component* owner = e->owner.get();
        if (!owner || !owner->object()->activeInHierarchy()) {
            kill(*e);
            continue;
        }
        resume(id);
    }
    compact();
}

}  // namespace engine
