/*
 * Turns texts into timed pointer gestures and plays them into PointerInput, one event per call.
 * The parse functions check a text and give an action, or nothing and a reason. ScriptedInput
 * sorts the actions by time; beforeStep opens the next due one through start, which queues its
 * events, and then sends one event from that queue. A press looks up its object when it falls due,
 * so it meets the scene as it is then. Errors gather in one list, and finish adds the actions that
 * did not play to the end, so it belongs after the last beforeStep.
 */
#include "engine/scripted_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/console.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

constexpr double kMaxTime = 1e9;

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// A whole finite decimal number; from_chars alone would take "nan" and "inf".
std::optional<double> number(std::string_view s) {
    double v = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // For "1.5s" the parse stops at the s, so ptr differs from end and the text is refused. A
    // leading space or plus sign fails in from_chars itself.
    if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Splits "BODY@S" at the last '@'.
bool splitTime(std::string_view text, std::string_view& body, double& at, std::string* why) {
    const size_t sep = text.rfind('@');
    if (sep == std::string_view::npos) {
        setWhy(why, "no '@' before the time");
        return false;
    }
    body = text.substr(0, sep);
    auto t = number(text.substr(sep + 1));
    if (!t || *t < 0 || *t > kMaxTime) {
        setWhy(why, "the time after '@' is not a number of seconds from 0 to 1e9");
        return false;
    }
    at = *t;
    return true;
}

std::optional<Vec2> point(std::string_view s, std::string* why) {
    // The split is at the first comma, so "3,4,5" leaves "4,5" as the second number, which number
    // refuses.
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos) {
        setWhy(why, "a point is X,Y");
        return std::nullopt;
    }
    auto x = number(s.substr(0, comma));
    auto y = number(s.substr(comma + 1));
    if (!x || !y) {
        setWhy(why, "a point is two numbers, X,Y");
        return std::nullopt;
    }
    const Vec2 size = canvasSize();
    // The edges count as on the canvas: 0 and the full size both pass.
    if (*x < 0 || *y < 0 || *x > size.x || *y > size.y) {
        setWhy(why, "the point " + std::string(s) + " is off the canvas");
        return std::nullopt;
    }
    return Vec2{static_cast<float>(*x), static_cast<float>(*y)};
}

std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // On the last turn slash is npos, and the huge count is cut by substr to the rest of the
        // path. An empty path therefore gives one empty name, and the list is never empty.
        out.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

// Compares from the object upwards, last name first, and stops once the names run out. "Menu/Play"
// thus matches Canvas/Menu/Play, because ancestors above Menu are not looked at.
bool matches(const Object& o, const std::vector<std::string_view>& names) {
    const Object* cur = &o;
    for (size_t i = names.size(); i-- > 0;) {
        if (!cur || cur->name() != names[i]) return false;
        if (i == 0) break;
        cur = cur->parent();
    }
    return true;
}

// The object counts as within itself, and a null object is within nothing.
bool isWithin(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

std::optional<ScriptedAction> parsePress(std::string_view text, std::string* why) {
    ScriptedAction a;
    a.kind = ScriptedAction::Kind::Press;
    a.text = "--press " + std::string(text);
    std::string_view body;
    if (!splitTime(text, body, a.at, why)) return std::nullopt;
    // Refuses "/Play@1" and "A//B@1" while parsing. Whether the object exists is not checked until
    // the press is due.
    for (auto name : segments(body))
        if (name.empty()) {
            setWhy(why, "the path has an empty name");
            return std::nullopt;
        }
    a.path = body;
    return a;
}

std::optional<ScriptedAction> parseTap(std::string_view text, std::string* why) {
    ScriptedAction a;
    a.kind = ScriptedAction::Kind::Tap;
    a.text = "--tap " + std::string(text);
    std::string_view body;
    if (!splitTime(text, body, a.at, why)) return std::nullopt;
    auto p = point(body, why);
    if (!p) return std::nullopt;
    a.from = a.to = *p;
    return a;
}

std::optional<ScriptedAction> parseDrag(std::string_view text, std::string* why) {
    ScriptedAction a;
    a.kind = ScriptedAction::Kind::Drag;
    a.text = "--drag " + std::string(text);
    std::string_view body;
    if (!splitTime(text, body, a.at, why)) return std::nullopt;
    const size_t colon = body.find(':');
    if (colon == std::string_view::npos) {
        setWhy(why, "a drag is X1,Y1:X2,Y2");
        return std::nullopt;
    }
    auto from = point(body.substr(0, colon), why);
    if (!from) return std::nullopt;
    auto to = point(body.substr(colon + 1), why);
    if (!to) return std::nullopt;
    a.from = *from;
    a.to = *to;
    return a;
}

Object* findObjectByPath(const Scene& scene, std::string_view path, std::string* why) {
    const auto names = segments(path);
    std::vector<Object*> found;
    scene.forEach([&](Object& o) {
        if (!o.destroyed() && matches(o, names)) found.push_back(&o);
    });
    // Kept apart from found so that the reason can tell a missing object from an inactive one.
    std::vector<Object*> active;
    for (Object* o : found)
        if (o->activeInHierarchy()) active.push_back(o);
    if (found.empty()) {
        setWhy(why, "no object at " + std::string(path));
        return nullptr;
    }
    if (active.empty()) {
        setWhy(why, std::string(path) + " is inactive");
        return nullptr;
    }
    if (active.size() > 1) {
        setWhy(why, std::to_string(active.size()) + " active objects match " + std::string(path));
        return nullptr;
    }
    return active.front();
}

ScriptedInput::ScriptedInput(World& world, std::vector<ScriptedAction> actions)
    : world_(world), actions_(std::move(actions)) {
    // The sort is stable, so actions with equal times play in the order they were given.
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const ScriptedAction& a, const ScriptedAction& b) { return a.at < b.at; });
}

void ScriptedInput::fail(std::string line) {
    Console::error(line);
    errors_.push_back(std::move(line));
}

// Fills steps_ with the events of one gesture. On failure it leaves steps_ empty, which beforeStep
// takes as the sign to go on to the next due action.
void ScriptedInput::start(const ScriptedAction& a) {
    steps_.clear();
    stepIndex_ = 0;
    Vec2 from = a.from, to = a.to;
    if (a.kind == ScriptedAction::Kind::Press) {
        std::string why;
        Object* target = findObjectByPath(world_.scene(), a.path, &why);
        if (!target) {
            fail(a.text + ": " + why);
            return;
        }
        // A press is a tap on the object's middle; whatever covers it there would take the tap.
        from = to = worldRect(*target).center();
        Object* hit = world_.service<PointerInput>().raycast(from);
        // A hit on a descendant, such as a label on a button, counts as a hit on the target. A
        // null hit fails here as well.
        if (!isWithin(hit, target)) {
            fail(a.text + ": " + a.path + " is covered by " +
                 (hit ? hit->name() : std::string("nothing that takes the pointer")));
            return;
        }
    }
    steps_.push_back({Step::Down, from});
    if (a.kind == ScriptedAction::Kind::Drag)
        for (int i = 1; i <= kDragMoves; ++i)
            steps_.push_back(
                {Step::Move, from + (to - from) * (static_cast<float>(i) / kDragMoves)});
    steps_.push_back({Step::Up, to});
}

void ScriptedInput::beforeStep(double now) {
    if (stepIndex_ >= steps_.size()) {
        steps_.clear();
        stepIndex_ = 0;
        // Presses that fail take no frame, so several due in one frame are all looked at.
        while (steps_.empty() && next_ < actions_.size() && now + 1e-6 >= actions_[next_].at)
            start(actions_[next_++]);
    }
    if (stepIndex_ >= steps_.size()) return;
    auto& input = world_.service<PointerInput>();
    const Queued& q = steps_[stepIndex_++];
    switch (q.step) {
        case Step::Down:
            input.pointerDown(q.at);
            break;
        case Step::Move:
            input.pointerMove(q.at);
            break;
        case Step::Up:
            input.pointerUp(q.at);
            break;
    }
}

void ScriptedInput::finish(double now) {
    char when[32];
    std::snprintf(when, sizeof when, "%.1f", now);
    // Unsent steps mean the last started action was cut off, so it is reported apart from those
    // that never started.
    if (stepIndex_ < steps_.size() && next_ > 0)
        fail(actions_[next_ - 1].text + ": the run ended at " + when + " s, in the middle of it");
    // Using up next_ here, and clearing the steps below, makes done() true afterwards.
    for (; next_ < actions_.size(); ++next_)
        fail(actions_[next_].text + ": the run ended at " + when + " s, before it was due");
    steps_.clear();
    stepIndex_ = 0;
}

}  // namespace engine
