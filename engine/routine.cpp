#include "engine/routine.h"

#include <algorithm>

#include "engine/console.h"
#include "engine/world.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::HandleType h) const {
    auto& w = h.promise().wait;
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
    for (auto& e : entries_)
        if (e.routine) e.routine.destroy();
    entries_.clear();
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
    resume(entries_.size() - 1);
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
    return entries_.back().id;
}

void Scheduler::stop(TaskId id) {
    for (auto& e : entries_)
        if (e.id == id) e.dead = true;
    compact();
}

void Scheduler::stopRoutines(const Component* owner) {
    bool any = false;
    for (auto& e : entries_)
        if (e.routine && !e.dead && e.owner.get() == owner) e.dead = any = true;
    if (any) compact();
}

void Scheduler::cancelCalls(const Component* owner) {
    bool any = false;
    for (auto& e : entries_)
        if (!e.routine && !e.dead && e.owner.get() == owner) e.dead = any = true;
    if (any) compact();
}

bool Scheduler::running(TaskId id) const {
    for (auto& e : entries_)
        if (e.id == id) return !e.dead;
    return false;
}

bool Scheduler::hasCalls(const Component* owner) const {
    for (auto& e : entries_)
        if (!e.routine && !e.dead && e.owner.get() == owner) return true;
    return false;
}

size_t Scheduler::size() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.dead ? 0 : 1;
    return n;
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
            return !w.until || w.until();
    }
    return true;
}

void Scheduler::resume(size_t index) {
    auto h = entries_[index].routine;
    TaskId id = entries_[index].id;
    TaskId outer = runningId_;
    runningId_ = id;
    ++depth_;
    h.resume();
    --depth_;
    runningId_ = outer;
    // The entry may have moved while the routine ran.
    for (auto& e : entries_)
        if (e.id == id) {
            if (h.done()) e.dead = true;
            break;
        }
    compact();
}

void Scheduler::compact() {
    if (depth_ > 0) return;  // never free a frame that is running
    auto dead = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.dead) return false;
        if (e.routine) e.routine.destroy();
        return true;
    });
    entries_.erase(dead, entries_.end());
}

void Scheduler::runDue() {
    // Walk by id so entries added or removed meanwhile do not disturb the order.
    std::vector<TaskId> order;
    order.reserve(entries_.size());
    for (auto& e : entries_)
        if (!e.dead) order.push_back(e.id);
    for (TaskId id : order) {
        size_t i = 0;
        while (i < entries_.size() && entries_[i].id != id) ++i;
        if (i == entries_.size()) continue;
        Entry& e = entries_[i];
        if (e.dead) continue;
        Component* owner = e.owner.get();
        if (!owner) {
            e.dead = true;
            continue;
        }
        if (e.routine) {
            if (!owner->object()->activeInHierarchy()) {
                e.dead = true;
                continue;
            }
            // A predicate may activate, deactivate or destroy anything: keep frames alive
            // while it runs and find the entry again afterwards.
            ++depth_;
            bool over = waitOver(e);
            --depth_;
            i = 0;
            while (i < entries_.size() && entries_[i].id != id) ++i;
            if (over && i < entries_.size() && !entries_[i].dead) resume(i);
        } else if (Time::time() >= e.due) {
            auto fn = e.call;  // the call may stop itself or schedule more
            if (e.interval > 0)
                e.due += e.interval;
            else
                e.dead = true;
            ++depth_;
            fn();
            --depth_;
        }
    }
    compact();
}

void Scheduler::runEndOfFrame() {
    std::vector<TaskId> order;
    for (auto& e : entries_)
        if (!e.dead && e.routine && e.routine.promise().wait.kind == WaitKind::EndOfFrame)
            order.push_back(e.id);
    for (TaskId id : order) {
        size_t i = 0;
        while (i < entries_.size() && entries_[i].id != id) ++i;
        if (i == entries_.size() || entries_[i].dead) continue;
        Component* owner = entries_[i].owner.get();
        if (!owner || !owner->object()->activeInHierarchy()) {
            entries_[i].dead = true;
            continue;
        }
        resume(i);
    }
    compact();
}

}  // namespace engine
