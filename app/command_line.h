#pragma once
// The executable's command line: every flag, its check and its help in one place.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/scripted_input.h"

struct Options {
    bool headless = false;
    bool realtime = false;
    bool logWindow = false;
    bool sdkTestUI = false;
    double seconds = -1;  // below 0: until closed or stopped
    std::string dataDir;  // empty: the environment and the defaults
    std::uint64_t seed = 0;
    bool seeded = false;
    std::string screenshot;
    double at = 0;
    std::vector<engine::ScriptedAction> script;  // --press, --tap and --drag, as given
    std::string statusJson;
    std::string services;      // outcomes of the outside services, e.g. "library=missing"
    std::string studioServer;  // empty: the studio server of the settings
    std::string ads;           // fill mode of every simulated ad service; empty: content/ads.json

    // The run ends by itself (a time limit or a screenshot); headless, such a run goes as fast
    // as it can, any other follows the real clock.
    bool timed() const { return seconds >= 0 || !screenshot.empty(); }
};

// Parses the command line into `opt`. Returns an exit code when the program should stop here
// (help shown: 0; a bad command line: non-zero, with the reason on `err`).
std::optional<int> parseCommandLine(int argc, const char* const* argv, Options& opt,
                                    std::ostream& out, std::ostream& err);
