#include "services/track_library.h"

#include <algorithm>
#include <array>

#include "services/event_file.h"

namespace services {

using engine::JavaArgs;
using engine::JavaResult;
using engine::JavaValue;

namespace {

// The values equal JavaValue::index(), so a table entry compares directly with an argument. Index
// 0 is null and 5 an object reference; no table row asks for either.
enum Arg { I = 1, B = 2, D = 3, S = 4 };  // JavaValue's indices

// One accepted form of a call; overloads are separate rows under the same name.
struct Method {
    const char* name;
    std::vector<int> args;
    bool sends;  // configures or sends something, so the simulation writes it
};

// Built on first use and never changed afterwards, so the row pointers that findMethod hands out
// stay valid.
const std::vector<Method>& methodTable() {
    static const std::vector<Method> table = {
        {"enableCrashReporting", {}, true},
        {"setLoggingEnabled", {B}, true},
        {"setServerURL", {S}, true},
        {"enableParameterTamperingProtection", {S}, true},
        {"init", {S}, true},
        {"setHttpPostForced", {B}, true},
        {"checkLocation", {}, true},
        {"isInitialized", {}, false},
        {"getReferrer", {}, false},
        {"recordEvent", {S, I}, true},
        {"recordEvent", {S, S, I}, true},
        {"startEvent", {S}, true},
        {"endEvent", {S}, true},
        {"endEvent", {S, S, I, D}, true},
        {"start", {}, true},
        {"stop", {}, true},
    };
    return table;
}

// Looks for a row with the same name, argument count and types; null when none fits. recordEvent
// with a String and an int finds its two-argument row, but with a String and a double it finds
// nothing, since numbers are not converted.
const Method* findMethod(std::string_view name, const JavaArgs& args) {
    for (const Method& m : methodTable()) {
        if (name != m.name || m.args.size() != args.size()) continue;
        bool match = true;
        for (size_t i = 0; i < args.size(); ++i)
            // A null String argument is still a String.
            if (static_cast<int>(args[i].index()) != m.args[i] &&
                !(m.args[i] == S && args[i].index() == 0))
                match = false;
        if (match) return &m;
    }
    return nullptr;
}

}  // namespace

bool isTrackLibraryCallName(std::string_view name) {
    if (name == kTrackConstructor) return true;
    return std::any_of(methodTable().begin(), methodTable().end(),
                       [&](const Method& m) { return name == m.name; });
}

namespace {

// The default case covers null as well as object references. Arguments reach this only after
// findMethod accepted them, and no row takes a reference, so null here stands for a null String.
nlohmann::json toJson(const JavaValue& v) {
    switch (v.index()) {
        case 1:
            return std::get<std::int32_t>(v);
        case 2:
            return std::get<bool>(v);
        case 3:
            return std::get<double>(v);
        case 4:
            return std::get<std::string>(v);
        default:
            return nullptr;
    }
}

JavaResult simulatedFailure(std::string_view call) {
    return JavaResult::fail("java.lang.IllegalStateException: " + std::string(call) +
                            " failed (simulated)");
}

// The constructor takes the running activity.
bool isActivity(engine::JavaBridge& bridge, const JavaArgs& args) {
    // The index has to be checked before std::get, which throws when the value holds another type.
    // A reference that resolves to no object is refused like a wrong class.
    if (args.size() != 1 || args[0].index() != 5) return false;
    auto object = bridge.object(std::get<engine::JavaRef>(args[0]));
    return object && object->className() == engine::JavaBridge::kActivityClass;
}

JavaResult badConstructor(const JavaArgs& args) {
    return JavaResult::fail(
        "java.lang.IllegalArgumentException: " + std::string(kTrackLibraryClass) +
        engine::javaSignature(args) + " needs the current activity");
}

// ---- simulation --------------------------------------------------------------------------------

struct SimState {
    // Held by the construct function and by each object it makes, so their lines go through one
    // EventFile that lasts as long as its last user.
    SimState(const TrackLibraryOptions& o) : file(o.file, o.cap), options(o) {}
    EventFile file;
    TrackLibraryOptions options;
};

class SimLibrary : public engine::JavaObject {
  public:
    explicit SimLibrary(std::shared_ptr<SimState> state)
        : JavaObject(kTrackLibraryClass), state_(std::move(state)) {}

    JavaResult call(engine::JavaBridge&, std::string_view method, const JavaArgs& args) override {
        // The order matters: an unknown form is refused before the configured failure is looked
        // at, and a failing call returns before it can change the flag or write a line.
        const Method* m = findMethod(method, args);
        if (!m) return noSuchMethod(method, args);
        // Only the name is compared, so a failing recordEvent fails in both its forms.
        if (method == state_->options.failingCall) return simulatedFailure(method);
        if (method == std::string_view("init")) initialized_ = true;
        if (method == std::string_view("isInitialized")) return {initialized_, {}};
        if (method == std::string_view("getReferrer")) {
            // Without a channel the answer is the same default result that calls with nothing to
            // return give.
            if (!state_->options.channel) return {};
            return {*state_->options.channel, {}};
        }
        if (m->sends) write(method, args);
        return {};
    }

  private:
    void write(std::string_view method, const JavaArgs& args) {
        nlohmann::json line = {{"call", method}};
        if (method == std::string_view("enableParameterTamperingProtection")) {
            // The salt itself never leaves the library.
            const auto* salt = std::get_if<std::string>(&args[0]);
            // A null argument holds no string, so get_if returns null and the line says absent, as
            // it does for an empty string.
            line["salt"] = salt && !salt->empty() ? "present" : "absent";
        } else {
            // For recordEvent("buy", 2) the args member is ["buy", 2]; a call without arguments
            // gets an empty list.
            nlohmann::json list = nlohmann::json::array();
            for (const auto& a : args) list.push_back(toJson(a));
            line["args"] = std::move(list);
        }
        state_->file.append(std::move(line));
    }
    std::shared_ptr<SimState> state_;
    bool initialized_ = false;
};

// ---- fake --------------------------------------------------------------------------------------

class FakeLibrary : public engine::JavaObject {
  public:
    explicit FakeLibrary(std::shared_ptr<TrackLibraryFake> fake)
        : JavaObject(kTrackLibraryClass), fake_(std::move(fake)) {
        ++fake_->liveObjects;
    }
    // The object still owns a share of the fake here, so the counter exists even if the test has
    // already dropped its own pointer.
    ~FakeLibrary() override { --fake_->liveObjects; }

    JavaResult call(engine::JavaBridge&, std::string_view method, const JavaArgs& args) override {
        // Recorded before the checks, so unknown forms and calls set to fail appear in `calls`
        // too.
        fake_->calls.push_back({std::string(method), args});
        if (!findMethod(method, args)) return noSuchMethod(method, args);
        // Read on each call, so a test can change which call fails while an object is alive.
        if (method == fake_->failing) return simulatedFailure(method);
        if (method == std::string_view("init")) initialized_ = true;
        if (method == std::string_view("isInitialized")) return {initialized_, {}};
        if (method == std::string_view("getReferrer")) {
            if (!fake_->referrer) return {};
            return {*fake_->referrer, {}};
        }
        return {};
    }

  private:
    std::shared_ptr<TrackLibraryFake> fake_;
    bool initialized_ = false;
};

}  // namespace

bool isTrackLibraryCall(std::string_view method, const JavaArgs& args) {
    return findMethod(method, args) != nullptr;
}

void installTrackLibrarySimulation(engine::JavaBridge& bridge, TrackLibraryOptions options) {
    auto state = std::make_shared<SimState>(options);
    engine::JavaClass cls;
    cls.construct = [state](engine::JavaBridge& b,
                            const JavaArgs& args) -> engine::JavaClass::Made {
        // The configured failure comes before the argument check and wins even over a bad
        // argument. Only a successful construction is written to the file.
        if (state->options.failingCall == kTrackConstructor)
            return simulatedFailure(kTrackConstructor).error;
        if (!isActivity(b, args)) return badConstructor(args).error;
        state->file.append({{"call", kTrackConstructor}, {"args", {"activity"}}});
        return std::make_shared<SimLibrary>(state);
    };
    bridge.registerClass(kTrackLibraryClass, std::move(cls));
}

std::shared_ptr<TrackLibraryFake> TrackLibraryFake::install(engine::JavaBridge& bridge) {
    auto fake = std::make_shared<TrackLibraryFake>();
    engine::JavaClass cls;
    // The class holds the fake weakly: a test's fake ends with the test.
    std::weak_ptr<TrackLibraryFake> weak = fake;
    cls.construct = [weak](engine::JavaBridge& b, const JavaArgs& args) -> engine::JavaClass::Made {
        // Locking fails once the test and the library objects have let go of the fake; the class
        // then acts as if it were not there.
        auto fake = weak.lock();
        if (!fake) return std::string("java.lang.NoClassDefFoundError: ") + kTrackLibraryClass;
        // Refused constructions are recorded as well, since this precedes both checks.
        fake->calls.push_back({kTrackConstructor, args});
        if (fake->failing == kTrackConstructor) return simulatedFailure(kTrackConstructor).error;
        if (!isActivity(b, args)) return badConstructor(args).error;
        return std::make_shared<FakeLibrary>(fake);
    };
    bridge.registerClass(kTrackLibraryClass, std::move(cls));
    return fake;
}

std::vector<std::string> TrackLibraryFake::methods() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.method);
    return out;
}

// Returns copies in call order, so the result outlives a later clear().
std::vector<TrackLibraryFake::Call> TrackLibraryFake::named(std::string_view method) const {
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.method == method) out.push_back(c);
    return out;
}

}  // namespace services
