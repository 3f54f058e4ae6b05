/*
 * Runs parseCommandLine on argument lists and checks what comes back: an optional exit code, the
 * filled Options and the text written to the two streams. No exit code means the program should go
 * on; a code means it should stop, nonzero for a bad command line and zero for help.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
    std::optional<int> exit;
    Options opt;
    std::string out, err;
};

// Taken by value because the program name goes in front, where argv[0] belongs. The pointers are
// collected after that insert, which could otherwise move the strings they point to.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "corvantis");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.exit = parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.opt, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, BadCommandLinesStopWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* why;  // part of the error text
    };
    // Numbers need more than valid syntax: -1 and 2e9 are readable as seconds and must still be
    // refused. Likewise 600,10@1 is a well-formed tap, but its point is outside the canvas.
    const std::vector<Case> cases = {
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "2e9"}, "--seconds"},
        {{"--seconds", "ten"}, "--seconds"},
        {{"--screenshot", "a.png", "--at", "nan"}, "--at"},
        {{"--screenshot", "a.png", "--at", "-0.5"}, "--at"},
        {{"--at", "3"}, "--at requires --screenshot"},
        {{"--screenshot", ""}, "--screenshot: may not be empty"},
        {{"--data-dir", ""}, "--data-dir: may not be empty"},
        {{"--status-json", ""}, "--status-json: may not be empty"},
        {{"--press", "Button_Crate"}, "no '@'"},
        {{"--press", "Button_Crate@nan"}, "time"},
        {{"--tap", "600,10@1"}, "off the canvas"},
        {{"--drag", "10,10@1"}, "X1,Y1:X2,Y2"},
        {{"--tap"}, "--tap"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--services", "library=fail:nosuchcall"}, "names no call of the library"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.args);
        // Names the case by its first two arguments only, so both --at cases behind a screenshot
        // read "--screenshot a.png".
        const std::string line = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        // Has to be an ASSERT, because the next check dereferences the optional.
        ASSERT_TRUE(p.exit) << line;
        EXPECT_NE(*p.exit, 0) << line;
        EXPECT_NE(p.err.find(c.why), std::string::npos) << line << ": " << p.err;
    }
}

TEST(CommandLine, GoodCommandLines) {
    auto p = parse({"--headless", "--seconds", "5", "--data-dir", "/tmp/x", "--seed", "7",
                    "--screenshot", "a.png", "--at", "2.5", "--status-json", "s.json"});
    ASSERT_FALSE(p.exit) << p.err;
    EXPECT_TRUE(p.opt.headless);
    EXPECT_DOUBLE_EQ(p.opt.seconds, 5);
    EXPECT_EQ(p.opt.dataDir, "/tmp/x");
    EXPECT_TRUE(p.opt.seeded);
    EXPECT_EQ(p.opt.seed, 7u);
    EXPECT_EQ(p.opt.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(p.opt.at, 2.5);
    EXPECT_EQ(p.opt.statusJson, "s.json");
    EXPECT_TRUE(p.opt.timed());

    // With neither a time limit nor a screenshot the run has no end of its own.
    auto bare = parse({"--headless"});
    ASSERT_FALSE(bare.exit);
    EXPECT_FALSE(bare.opt.seeded);
    EXPECT_FALSE(bare.opt.timed());

    // Scripted actions repeat, each flag once per action.
    auto s =
        parse({"--press", "A/B@1", "--tap", "1,2@3", "--press", "C@2", "--drag", "1,1:2,2@0.5"});
    ASSERT_FALSE(s.exit) << s.err;
    std::vector<std::string> texts;
    for (const auto& a : s.opt.script) texts.push_back(a.text);
    // Sorting leaves the stored order open: the test fixes only which actions are kept and that
    // each text is the flag followed by its value.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"--drag 1,1:2,2@0.5", "--press A/B@1", "--press C@2",
                                               "--tap 1,2@3"}));
}

TEST(CommandLine, HelpNamesTheScriptedInputAndExitsZero) {
    auto p = parse({"--help"});
    ASSERT_TRUE(p.exit);
    EXPECT_EQ(*p.exit, 0);
    // "real clock" is no flag but a phrase the help text has to contain.
    for (const char* flag : {"--press", "--tap", "--drag", "--status-json", "real clock"})
        EXPECT_NE(p.out.find(flag), std::string::npos) << flag;
}

}  // namespace
