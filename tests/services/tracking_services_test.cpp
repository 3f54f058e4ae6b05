// The event files, the tracking library's simulation, the analytics simulation and the settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "engine/java_bridge.h"
#include "services/analytics.h"
#include "services/event_file.h"
#include "services/settings.h"
#include "services/track_library.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using engine::JavaArgs;
using engine::JavaRef;
using nlohmann::json;

namespace {

// Every line of the file parsed; a line that is not JSON fails the test.
std::vector<json> readLines(const fs::path& file) {
    std::vector<json> out;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << file << ": " << line;
        out.push_back(j);
    }
    return out;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class EnvGuard {
  public:
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name, value, 1);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST(EventFile, PastTheCapTheFileRotatesOnceAndEveryLineStaysWhole) {
    TempDir dir("event_file_cap");
    const fs::path file = dir.path / "events.jsonl";
    services::EventFile events(file, 600);
    for (int n = 0; n < 200; ++n) ASSERT_TRUE(events.append({{"call", "e"}, {"n", n}}));

    ASSERT_TRUE(fs::exists(events.rotatedPath()));
    EXPECT_LE(fs::file_size(file), 600u);
    EXPECT_LE(fs::file_size(events.rotatedPath()), 600u);
    EXPECT_FALSE(fs::exists(file.string() + ".2")) << "one older file only";
    const auto older = readLines(events.rotatedPath());
    const auto newer = readLines(file);
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(newer.back()["n"], 199);
    EXPECT_EQ(older.back()["n"].get<int>() + 1, newer.front()["n"].get<int>())
        << "nothing is lost between the two files";
    EXPECT_EQ(contents(file).back(), '\n');
    EXPECT_EQ(contents(file).rfind("{\"time\":", 0), 0u) << "time, then call, lead each line";

    // A line that alone exceeds the cap is refused rather than torn.
    EXPECT_FALSE(events.append({{"call", std::string(700, 'x')}}));
    EXPECT_EQ(readLines(file).back()["n"], 199);
}

TEST(EventFile, AReopenedFileContinuesFromItsSize) {
    TempDir dir("event_file_reopen");
    const fs::path file = dir.path / "events.jsonl";
    {
        services::EventFile events(file, 400);
        for (int n = 0; n < 3; ++n) events.append({{"n", n}});
    }
    services::EventFile events(file, 400);
    for (int n = 3; n < 20; ++n) events.append({{"n", n}});
    EXPECT_LE(fs::file_size(file), 400u);
    EXPECT_LE(fs::file_size(events.rotatedPath()), 400u);
}

TEST(TrackLibrarySimulation, WritesWhatWouldBeSentAndNeverTheSalt) {
    TestWorld tw;
    TempDir dir("track_sim");
    auto& bridge = tw.world().service<engine::JavaBridge>();
    services::TrackLibraryOptions o;
    o.file = dir.path / "t.jsonl";
    o.channel = "promo";
    services::installTrackLibrarySimulation(bridge, o);

    JavaRef player = std::get<JavaRef>(bridge.findClass(engine::JavaBridge::kPlayerClass).value);
    JavaRef activity = std::get<JavaRef>(bridge.getStatic(player, "currentActivity").value);
    auto made = bridge.construct(services::kTrackLibraryClass, {activity});
    ASSERT_TRUE(made.ok()) << made.error;
    JavaRef lib = std::get<JavaRef>(made.value);
    auto call = [&](const char* m, JavaArgs a) { return bridge.call(lib, m, a); };
    EXPECT_TRUE(call("enableParameterTamperingProtection", {std::string("top@secret42")}).ok());
    EXPECT_FALSE(std::get<bool>(call("isInitialized", {}).value));
    EXPECT_TRUE(call("init", {std::string("key")}).ok());
    EXPECT_TRUE(std::get<bool>(call("isInitialized", {}).value));
    EXPECT_EQ(std::get<std::string>(call("getReferrer", {}).value), "promo");
    EXPECT_TRUE(call("recordEvent", {std::string("LEVEL2"), std::int32_t{1}}).ok());
    EXPECT_TRUE(
        call("endEvent", {std::string("t"), std::string("a=1;"), std::int32_t{2}, 0.5}).ok());
    // A call of a form the library does not have throws, as the Java class would.
    EXPECT_EQ(call("recordEvent", {std::string("k"), true}).error,
              "java.lang.NoSuchMethodError: no method recordEvent(String, boolean) in class "
              "com.vextra.track.VextraTrack");

    const std::string text = contents(o.file);
    EXPECT_EQ(text.find("top@secret42"), std::string::npos);
    std::vector<std::string> calls;
    for (const json& l : readLines(o.file)) calls.push_back(l["call"]);
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "enableParameterTamperingProtection", "init",
                                               "recordEvent", "endEvent"}));
    const auto lines = readLines(o.file);
    EXPECT_EQ(lines[1]["salt"], "present");
    EXPECT_EQ(lines[3]["args"], json::parse(R"(["LEVEL2",1])"));
    EXPECT_EQ(lines[4]["args"], json::parse(R"(["t","a=1;",2,0.5])"));
}

TEST(TrackLibrarySimulation, FailsTheNamedCallAndGivesNullWithoutAChannel) {
    TestWorld tw;
    TempDir dir("track_sim_fail");
    auto& bridge = tw.world().service<engine::JavaBridge>();
    services::TrackLibraryOptions o;
    o.file = dir.path / "t.jsonl";
    o.failingCall = "init";
    services::installTrackLibrarySimulation(bridge, o);
    EXPECT_FALSE(bridge.construct(services::kTrackLibraryClass, {}).ok())
        << "the constructor needs the activity";
    JavaRef player = std::get<JavaRef>(bridge.findClass(engine::JavaBridge::kPlayerClass).value);
    JavaRef activity = std::get<JavaRef>(bridge.getStatic(player, "currentActivity").value);
    JavaRef lib =
        std::get<JavaRef>(bridge.construct(services::kTrackLibraryClass, {activity}).value);
    EXPECT_EQ(bridge.call(lib, "init", {std::string("k")}).error,
              "java.lang.IllegalStateException: init failed (simulated)");
    auto referrer = bridge.call(lib, "getReferrer", {});
    EXPECT_TRUE(referrer.ok());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(referrer.value));
}

TEST(AnalyticsSimulation, AnswersOnAWorkerThreadAndWritesEachCall) {
    TempDir dir("analytics_sim");
    const fs::path file = dir.path / "a.jsonl";
    {
        services::AnalyticsSimulation sim(file, 4096,
                                          services::DependencyStatus::UnavailableMissing,
                                          std::chrono::milliseconds(0));
        std::promise<std::pair<services::DependencyStatus, std::thread::id>> answered;
        sim.checkDependencies([&](services::DependencyStatus s) {
            answered.set_value({s, std::this_thread::get_id()});
        });
        auto future = answered.get_future();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const auto [status, thread] = future.get();
        EXPECT_EQ(status, services::DependencyStatus::UnavailableMissing);
        EXPECT_NE(thread, std::this_thread::get_id());
        sim.setCollectionEnabled(true);
        sim.logEvent("BoxOpened", {});
        sim.logEvent("level_up", {{"level", std::int64_t{5}}});
    }
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["call"], "checkDependencies");
    EXPECT_EQ(lines[0]["status"], "UnavailableMissing");
    EXPECT_EQ(lines[2]["event"], "BoxOpened");
    EXPECT_EQ(lines[3]["parameters"]["level"], 5);
}

TEST(AnalyticsSimulation, GoingAwayBeforeTheAnswerCallsNothing) {
    TempDir dir("analytics_sim_early");
    bool called = false;
    {
        services::AnalyticsSimulation sim(dir.path / "a.jsonl", 4096,
                                          services::DependencyStatus::Available,
                                          std::chrono::seconds(30));
        sim.checkDependencies([&](services::DependencyStatus) { called = true; });
    }
    EXPECT_FALSE(called);
}

// On the run's clock the answer comes in the frame its delay ends, however fast the frames go,
// still from a worker thread and through the posted work.
TEST(AnalyticsSimulation, OnTheRunClockTheAnswerComesInTheFrameItsDelayEnds) {
    TempDir dir("analytics_run_clock");
    const fs::path file = dir.path / "a.jsonl";
    TestWorld tw;
    auto& delays = tw.world().service<services::ServiceDelays>();
    delays.useRunClock(true);
    std::thread::id answeredOn;
    double postedAt = -1;
    {
        services::AnalyticsSimulation sim(file, 4096, services::DependencyStatus::Available,
                                          std::chrono::seconds(30), &delays);
        engine::World* w = &tw.world();
        sim.checkDependencies([&, w](services::DependencyStatus) {
            answeredOn = std::this_thread::get_id();
            w->post([&, w] { postedAt = w->timeState().unscaledTime; });
        });
        const auto begin = std::chrono::steady_clock::now();
        tw.step(1799);  // 29.98 s
        EXPECT_TRUE(readLines(file).empty());
        EXPECT_LT(postedAt, 0);
        tw.step();  // 30 s: released, answered and posted within this frame
        EXPECT_EQ(readLines(file).size(), 1u);
        EXPECT_LT(postedAt, 0);
        tw.step();  // the posted answer runs in the next frame
        EXPECT_NEAR(postedAt, 30 + 1.0 / 60, 1e-3);
        EXPECT_NE(answeredOn, std::this_thread::get_id());
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));

        // A check still waiting when the service goes is never answered.
        sim.checkDependencies([&](services::DependencyStatus) { ADD_FAILURE(); });
        tw.step(10);
    }
    EXPECT_EQ(readLines(file).size(), 1u);
}

TEST(ServiceSettings, ReadFromTheDataFolderThenTheEnvironmentThenTheCommandLine) {
    TempDir dir("service_settings");
    std::ofstream(dir.path / "services.json")
        << R"({"trackServer": "https://track.example.test/i", "trackSaltAndroid": "file-salt",
              "trackLibrary": "fail:setServerURL", "eventFileCap": 4096})";
    EnvGuard env;
    env.set("CORVANTIS_TRACK_SALT_ANDROID", "env-salt");
    env.set("CORVANTIS_ANALYTICS_STATUS", "UnavailableUpdating");
    services::ServiceSettings s;
    std::string why;
    ASSERT_TRUE(s.load(dir.path, &why)) << why;
    EXPECT_EQ(s.trackServer, "https://track.example.test/i");
    EXPECT_EQ(s.trackSaltAndroid, "env-salt");
    EXPECT_EQ(s.trackLibrary, services::ServiceSettings::Library::Failing);
    EXPECT_EQ(s.trackFailingCall, "setServerURL");
    EXPECT_EQ(s.analyticsStatus, services::DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(s.eventFileCap, 4096u);

    ASSERT_TRUE(s.apply("library=fail:new", &why)) << why;  // the constructor
    ASSERT_TRUE(s.set("trackServer", "https://track.example.test/i?from=a@b", &why)) << why;
    ASSERT_TRUE(s.apply("library=missing,analytics=Available,channel=promo", &why)) << why;
    EXPECT_EQ(s.trackLibrary, services::ServiceSettings::Library::Missing);
    EXPECT_EQ(s.analyticsStatus, services::DependencyStatus::Available);
    EXPECT_EQ(s.trackChannel, "promo");
}

TEST(ServiceSettings, UnusableValuesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        const char* value;
        const char* why;
    };
    const Case cases[] = {
        {"trackServer", "ftp://track.example.test", "trackServer must be an http or https address"},
        {"trackServer", "http://", "trackServer must be an http or https address"},
        {"trackServer", "http://a b", "trackServer must be an http or https address"},
        {"trackServer", "https://user:PASSWORD@track.example.test/",
         "trackServer: the address carries a login"},
        {"trackServer", "http://user@127.0.0.1:8080/i", "trackServer: the address carries a login"},
        {"trackLibrary", "sometimes",
         "trackLibrary must be present, missing or fail:<call>, not \"sometimes\""},
        {"trackLibrary", "fail:nosuchcall",
         "trackLibrary fail:<call> names no call of the library: \"nosuchcall\""},
        {"analyticsStatus", "Fine", "analyticsStatus \"Fine\" is not a dependency status"},
        {"eventFileCap", "10", "eventFileCap must be a number of bytes, at least 256"},
        {"analyticsDelay", "-1", "analyticsDelay must be a number of seconds from 0 to 60"},
        {"colour", "red", "unknown setting \"colour\""},
    };
    for (const Case& c : cases) {
        services::ServiceSettings s;
        std::string why;
        EXPECT_FALSE(s.set(c.name, c.value, &why)) << c.name << "=" << c.value;
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(s.trackServer.empty());
    }
    services::ServiceSettings s;
    std::string why;
    EXPECT_FALSE(s.apply("library", &why));
    EXPECT_FALSE(s.apply("salt=x", &why)) << "salts are not taken from the command line";
}
