/*
 * Builds a CLI11 parser whose options write straight into the caller's Options, runs it once over
 * argv, and turns help or a bad line into an exit code. Validators look at each checked value
 * before it is stored, and for scripted actions and service outcomes they call the very parsers
 * that use the text later, so a mistake stops the program before a world exists. What one flag's
 * text can't show, whether a seed was given, is settled by a callback after all options are read.
 */
#include "app/command_line.h"

#include "services/settings.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <ostream>

namespace {

// A range check that also turns away NaN, which compares false with both bounds.
CLI::Validator finiteRange(double lo, double hi) {
    // A validator accepts by returning an empty string; any other text is the error shown to the
    // user.
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // The whole text must be one number: "10s" parses as 10 but leaves ptr at the "s", and
            // "1e999" sets ec as out of range. from_chars also takes no leading blank or plus
            // sign, so "+5" is refused.
            if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v) || v < lo ||
                v > hi)
                return "Value " + text + " not a number from " + CLI::detail::to_string(lo) +
                       " to " + CLI::detail::to_string(hi);
            return {};
        },
        "FLOAT in [" + CLI::detail::to_string(lo) + " - " + CLI::detail::to_string(hi) + "]");
}

// Empty text in Options means the flag was not given, so an empty path typed by the user is
// refused here rather than silently ignored.
const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "may not be empty" : ""; },
    "NOT EMPTY");

using ActionParser = std::optional<engine::ScriptedAction> (*)(std::string_view, std::string*);

// A repeatable flag whose every value becomes one scripted action.
void addScripted(CLI::App& app, Options& opt, const std::string& name, ActionParser parse,
                 const std::string& help) {
    // expected(1) stops a flag from taking the words after it as more values, and TakeAll keeps
    // every repeat: "--tap 1,2@3 --tap 4,5@6" gives two actions.
    app.add_option_function<std::vector<std::string>>(
           name,
           [&opt, parse](const std::vector<std::string>& values) {
               // The dereference relies on the check below, which runs first and refuses any text
               // this parser returns nothing for.
               for (const auto& v : values) opt.script.push_back(*parse(v, nullptr));
           },
           help)
        ->check(CLI::Validator(
            [parse](std::string& text) -> std::string {
                std::string why;
                // A parser that fails must fill `why`, since an empty reason would count as
                // acceptance.
                return parse(text, &why) ? "" : why;
            },
            ""))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The options keep references into `opt`, so it must outlive the parse.
void addFlags(CLI::App& app, Options& opt) {
    app.add_flag("--headless", opt.headless, "Run without a window");
    // The range starts at 0, which keeps the default of -1 free to mean no time limit; 0 itself
    // ends the run after its first frame.
    app.add_option("--seconds", opt.seconds,
                   "Run seconds to play, as fast as possible when headless, then exit "
                   "(headless without it: follow the real clock, a status line every 10 s, "
                   "until SIGINT or SIGTERM)")
        ->check(finiteRange(0, 1e9));
    // Changes only a headless run that ends by itself: frames wait for the real clock, yet each
    // still steps a fixed 1/60 s.
    app.add_flag("--realtime", opt.realtime,
                 "Headless with --seconds: step frames in real time, not as fast as possible");
    app.add_option("--data-dir", opt.dataDir,
                   "Folder for saved data (default: env CORVANTIS_DATA_DIR, XDG data home)")
        ->check(kNotEmpty);
    auto* seed = app.add_option("--seed", opt.seed, "Seed for random numbers");
    auto* shot = app.add_option("--screenshot", opt.screenshot,
                                "Write a PNG of the window at --at seconds, then exit")
                     ->check(kNotEmpty);
    app.add_option("--at", opt.at,
                   "Run time of the screenshot in seconds (default 0: the first frame)")
        ->check(finiteRange(0, 1e9))
        ->needs(shot);
    app.add_flag("--log-window", opt.logWindow, "Show the on-screen log");
    // Not checked during the parse; main tests the address afterwards and exits with 2 when it is
    // refused.
    app.add_option("--studio-server", opt.studioServer,
                   "Base address of the studio server (https, path ending in GSrvrsControl/; "
                   "http only for a loopback host), in place of the setting");
    app.add_flag("--sdk-test-ui", opt.sdkTestUI,
                 "Show the developer test screen (a button that shows the install channel)");
    addScripted(app, opt, "--press", engine::parsePress,
                "PATH@S: at run second S, tap the middle of the object at PATH (names from the "
                "canvas down joined by '/', or one unique name); repeatable");
    addScripted(app, opt, "--tap", engine::parseTap,
                "X,Y@S: at run second S, tap the canvas point (540x960, origin lower left, y up); "
                "repeatable");
    addScripted(app, opt, "--drag", engine::parseDrag,
                "X1,Y1:X2,Y2@S: at run second S, press at the first canvas point, move to the "
                "second over several frames and release; repeatable");
    app.add_option("--status-json", opt.statusJson,
                   "At exit, write the game's status as JSON to this file")
        ->check(kNotEmpty);
    app.add_option("--services", opt.services,
                   "Outcomes of the outside services, comma-separated: library=present|missing|"
                   "fail:CALL (the tracking library), analytics=STATUS (the dependency check's "
                   "answer, e.g. Available, UnavailableOther), channel=TEXT (the install channel), "
                   "purchase=approve|cancel|fail|pending "
                   "(what the simulated store answers a purchase when no window shows), "
                   "purchasekill=never|payment|grant (the simulated store kills the game once a "
                   "payment is taken, or once it is granted but not yet answered)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The probe is thrown away: the run applies the text again after loading the saved
                // settings, so that the command line wins.
                services::ServiceSettings probe;
                std::string why;
                return probe.apply(text, &why) ? "" : why;
            },
            ""));
    app.add_option("--ads", opt.ads,
                   "Fill mode of the simulated ad services, overriding content/ads.json: fill "
                   "(ads load), nofill (none to show), fail (load errors, no offer wall), slow "
                   "(ads load after a long delay)")
        ->check(CLI::IsMember({"fill", "nofill", "fail", "slow"}));
    // Counts uses of the flag because the value can't tell: "--seed 0" equals the default but
    // still asks for a repeatable run.
    app.callback([&opt, seed] { opt.seeded = seed->count() > 0; });
}

}  // namespace

std::optional<int> parseCommandLine(int argc, const char* const* argv, Options& opt,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Corvantis, an idle merge game. Opens a window when a display exists, else runs headless."};
    addFlags(app, opt);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Some options may already be stored in `opt` by now, so a caller that gets a code should
        // not go on to use it.
        return app.exit(e, out, err);
    }
    return std::nullopt;
}
