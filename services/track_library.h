#pragma once
// The publisher's event-tracking library, reached through the Java bridge under its class name.
// The simulation appends one JSON line per call that would configure or send something; the fake
// records every call with its typed arguments and fails whichever call a test names.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java_bridge.h"

namespace services {

inline constexpr const char* kTrackLibraryClass = "com.vextra.track.VextraTrack";
// The name a test or a setting gives the constructor when it should fail.
inline constexpr const char* kTrackConstructor = "new";

// The library's methods: name and Java argument types; calls of any other form throw
// NoSuchMethodError, as a real class would.
bool isTrackLibraryCall(std::string_view method, const engine::JavaArgs& args);
// A name that can be given as the failing call: one of the library's methods, whatever its
// arguments, or kTrackConstructor.
bool isTrackLibraryCallName(std::string_view name);

struct TrackLibraryOptions {
    std::filesystem::path file;  // the JSON-lines file
    std::uintmax_t cap = 256 * 1024;
    std::optional<std::string> channel;  // what getReferrer answers; none gives null
    std::string failingCall;             // a method name or kTrackConstructor; empty: none fails
};

// Registers the simulation under kTrackLibraryClass.
void installTrackLibrarySimulation(engine::JavaBridge& bridge, TrackLibraryOptions options);

class TrackLibraryFake {
  public:
    struct Call {
        std::string method;  // kTrackConstructor for the constructor
        engine::JavaArgs args;
    };
    // Registers a fake under kTrackLibraryClass. The test keeps the fake; objects made from it
    // keep it too.
    static std::shared_ptr<TrackLibraryFake> install(engine::JavaBridge& bridge);

    std::vector<Call> calls;
    std::string failing;                  // this call throws; empty: none does
    std::optional<std::string> referrer;  // what getReferrer answers
    int liveObjects = 0;                  // library objects not yet released

    std::vector<std::string> methods() const;
    std::vector<Call> named(std::string_view method) const;
    void clear() { calls.clear(); }
};

}  // namespace services
