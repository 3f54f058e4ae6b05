// The tracking front end and the tracker bridge, over the tracking library's fake.
#include <gtest/gtest.h>

#include "engine/console.h"
#include "engine/java_bridge.h"
#include "game/scene/tracking_scene.h"
#include "game/tracking/CvextraTrace.h"
#include "game/tracking/TrackerBase.h"
#include "services/track_library.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Console;
using engine::JavaArgs;
using engine::LogLevel;
using services::TrackLibraryFake;
using Strings = std::vector<std::string>;

namespace {

// Makes an expected argument a std::string instead of a char pointer.
std::string s(const char* text) {
    return text;
}
// Makes an expected argument a 32-bit integer, distinct from the bool and double values used
// beside it.
std::int32_t i(int v) {
    return v;
}

// A scene holding one front end over the library's fake. Its scene is registered, so it can be
// loaded again as a reload would.
struct TrackGame {
    TrackGame() {
        // The fake goes in before any load, because the front end calls the library while the
        // scene loads.
        lib = TrackLibraryFake::install(bridge());
        // The builder captures this and reads configure only when the scene is loaded. A test can
        // therefore set it after construction, but the TrackGame must not move.
        tw.world().registerScene("Track", [this](engine::Scene& scene) {
            auto* t = scene.createObject("CvextraTrace")->addComponent<CvextraTrace>();
            t->appkey_android = "key";
            // Runs after the default key is set, so a test can replace that key too.
            if (configure) configure(*t);
        });
    }
    void load() { tw.world().loadScene("Track"); }
    engine::JavaBridge& bridge() { return tw.world().service<engine::JavaBridge>(); }
    // Error lines still in the console capture, oldest first. clearCalls() empties that capture as
    // well as the library's list.
    Strings errors() const {
        Strings out;
        for (const auto& l : Console::lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    Strings methods() const { return lib->methods(); }
    // The calls after the set-up and the launch's "start".
    void clearCalls() {
        lib->clear();
        Console::clearCaptured();
    }

    TestWorld tw;
    std::shared_ptr<TrackLibraryFake> lib;
    std::function<void(CvextraTrace&)> configure;
};

// The calls made when both the server address and the salt are empty. "start" is not among them,
// since it belongs to the resume report and not to the set-up.
const Strings kSetUp = {"new",  "enableCrashReporting", "setLoggingEnabled",
                        "init", "setHttpPostForced",    "checkLocation"};

Strings plus(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(TrackingFrontEnd, EachOperationIsOneLibraryCall) {
    TrackGame g;
    // Set on the fake before the load and read back by the "channel" case.
    g.lib->referrer = "store-campaign";
    g.load();
    g.clearCalls();
    const Segmentation two{{"a", "1"}, {"b", "2"}};
    const Segmentation one{{"k", "v"}};

    struct Case {
        const char* what;
        std::function<void()> call;
        const char* method;
        JavaArgs args;
    };
    // Each row pairs one front end call with the library method and arguments it must become. A
    // missing count is sent as 1, a map is flattened to text such as "a=1;b=2;", and a null map
    // becomes an empty string.
    const Case cases[] = {
        {"key", [] { CvextraTrace::RecordEvent("LEVEL7"); }, "recordEvent", {s("LEVEL7"), i(1)}},
        {"count", [] { CvextraTrace::RecordEvent("k", 3); }, "recordEvent", {s("k"), i(3)}},
        {"map and count",
         [&] { CvextraTrace::RecordEvent("k", &two, 2); },
         "recordEvent",
         {s("k"), s("a=1;b=2;"), i(2)}},
        {"null map",
         [] { CvextraTrace::RecordEvent("k", nullptr, 1); },
         "recordEvent",
         {s("k"), s(""), i(1)}},
        {"start", [] { CvextraTrace::StartEvent("t"); }, "startEvent", {s("t")}},
        {"end", [] { CvextraTrace::EndEvent("t"); }, "endEvent", {s("t")}},
        {"end with sum",
         [&] { CvextraTrace::EndEvent("t", &one, 4, 2.5); },
         "endEvent",
         {s("t"), s("k=v;"), i(4), 2.5}},
        {"channel",
         [] { EXPECT_EQ(CvextraTrace::GetChannel(), "store-campaign"); },
         "getReferrer",
         {}},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that exactly one call can be demanded below.
        g.lib->clear();
        c.call();
        ASSERT_EQ(g.lib->calls.size(), 1u) << c.what;
        EXPECT_EQ(g.lib->calls[0].method, c.method) << c.what;
        EXPECT_EQ(g.lib->calls[0].args, c.args) << c.what;
    }
    // The console is not cleared between rows, so this covers the whole table.
    EXPECT_TRUE(g.errors().empty());
}

TEST(TrackingFrontEnd, OnceOnlyEventsAreRememberedUnderVextraAndTheKey) {
    TrackGame g;
    g.load();
    g.clearCalls();
    auto& prefs = g.tw.prefs();

    // The bool picks the once-only form: the event is sent and a marker is stored under "vextra"
    // followed by the key.
    CvextraTrace::RecordEvent("first_share", true);
    EXPECT_EQ(prefs.getInt("vextrafirst_share", 0), 1);
    CvextraTrace::RecordEvent("first_share", true);
    CvextraTrace::RecordEvent("first_share", 5, true);
    // Three requests, one call: the marker stops the second, and also the third although it
    // carries a count of 5.
    EXPECT_EQ(g.lib->named("recordEvent").size(), 1u) << "a marked event is not sent again";

    // Not once-only: sent every time, never marked.
    CvextraTrace::RecordEvent("LEVEL7");
    CvextraTrace::RecordEvent("LEVEL7", false);
    // One call from the once-only event plus two from LEVEL7 makes three.
    EXPECT_EQ(g.lib->named("recordEvent").size(), 3u);
    EXPECT_FALSE(prefs.hasKey("vextraLEVEL7"));

    // The marker is written even when the tracker has no library object to send to.
    CvextraTrace::mTrace()->OnDestroy();
    // The library object was released just above, but the front end itself is still registered, so
    // this takes the normal path up to the tracker.
    CvextraTrace::RecordEvent("offline_once", true);
    EXPECT_EQ(prefs.getInt("vextraoffline_once", 0), 1);
}

TEST(TrackingFrontEnd, WithoutAFrontEndEveryOperationOnlySaysNotInited) {
    TrackGame g;
    // Nothing is loaded yet, so there is no front end and no tracker has been set up.
    CvextraTrace::RecordEvent("once", true);
    CvextraTrace::RecordEvent("k", 2);
    CvextraTrace::StartEvent("t");
    CvextraTrace::EndEvent("t");
    EXPECT_EQ(CvextraTrace::GetChannel(), std::nullopt);
    // One line for each of the five operations above, the channel query included.
    EXPECT_EQ(g.errors(), Strings(5, "not inited!"));
    EXPECT_FALSE(g.tw.prefs().hasKey("vextraonce")) << "no marker, so it is recorded later";
    EXPECT_TRUE(g.lib->calls.empty());

    g.load();
    g.clearCalls();
    CvextraTrace::RecordEvent("once", true);
    // The same once-only event goes out now, because the refused attempt left no marker behind.
    EXPECT_EQ(g.lib->named("recordEvent").size(), 1u);
}

TEST(TrackingFrontEnd, SetUpRunsInOrderAndSkipsAnEmptyServerAndSalt) {
    struct Case {
        const char* what;
        std::string server, salt;
        Strings calls;
    };
    // The two optional calls come before "init" and appear only when their value is set. That
    // makes six set-up calls in the first case and eight in the second.
    const Case cases[] = {
        {"both empty", "", "", kSetUp},
        {"both set",
         "https://track.example.test",
         "s3cr3t@salt",
         {"new", "enableCrashReporting", "setLoggingEnabled", "setServerURL",
          "enableParameterTamperingProtection", "init", "setHttpPostForced", "checkLocation"}},
    };
    for (const Case& c : cases) {
        TrackGame g;
        // Captures the case by reference, which holds because load() runs in the same pass of the
        // loop.
        g.configure = [&](CvextraTrace& t) {
            t.tracePort = c.server;
            t.secertSalt_android = c.salt;
            t.appkey_android = "  ab-12 cd ";
            t.m_debug = true;
        };
        g.load();
        EXPECT_EQ(g.methods(), plus(c.calls, {"start"})) << c.what;
        // The key is cleaned before it is sent: "  ab-12 cd " loses its blanks and its dash and
        // becomes "ab12cd".
        EXPECT_EQ(g.lib->named("init").at(0).args, (JavaArgs{s("ab12cd")})) << c.what;
        EXPECT_EQ(g.lib->named("setLoggingEnabled").at(0).args, (JavaArgs{true})) << c.what;
        EXPECT_EQ(g.lib->named("setHttpPostForced").at(0).args, (JavaArgs{true})) << c.what;
        EXPECT_EQ(g.lib->calls.at(0).args.size(), 1u) << "the constructor takes the activity";
        // Without a salt the call is absent, and at(0) on an empty list would throw.
        if (!c.salt.empty()) {
            EXPECT_EQ(g.lib->named("enableParameterTamperingProtection").at(0).args,
                      (JavaArgs{c.salt}));
        }
        EXPECT_TRUE(g.errors().empty()) << c.what;
        // The front end hands out the base type, while IsInited() is asked of the Android tracker.
        auto* lib = dynamic_cast<AndroidTracker*>(CvextraTrace::mTrace());
        ASSERT_TRUE(lib);
        EXPECT_TRUE(lib->IsInited());
    }
}

TEST(TrackingFrontEnd, AFailingSetUpCallLogsItsTextThenInitFailedAndLeavesNoStartOrStop) {
    const Strings calls = {"new",
                           "enableCrashReporting",
                           "setLoggingEnabled",
                           "setServerURL",
                           "enableParameterTamperingProtection",
                           "init",
                           "setHttpPostForced",
                           "checkLocation"};
    // Both optional values are set below, so all eight calls are made and each gets its turn to
    // fail.
    for (size_t n = 0; n < calls.size(); ++n) {
        const std::string& failing = calls[n];
        TrackGame g;
        g.lib->failing = failing;
        g.configure = [](CvextraTrace& t) {
            t.tracePort = "http://track.example.test";
            t.secertSalt_android = "salt";
        };
        g.load();
        // The failing call is itself recorded, hence the plus one: with n = 2 the list is "new",
        // "enableCrashReporting" and "setLoggingEnabled".
        const Strings upTo(calls.begin(), calls.begin() + static_cast<long>(n) + 1);
        EXPECT_EQ(g.methods(), upTo) << failing << ": the rest is skipped, and no start";
        // The exception's own text comes first, then one fixed line that is the same whichever
        // call failed.
        EXPECT_EQ(g.errors(),
                  (Strings{"java.lang.IllegalStateException: " + failing + " failed (simulated)",
                           "vextra sdk init failed"}))
            << failing;
        TrackerBase* trace = CvextraTrace::mTrace();
        // The tracker's hooks stay unset after a failed set-up, so the pause and resume below must
        // reach no library method.
        EXPECT_FALSE(trace->OnStart || trace->OnStop || trace->OnDestroy) << failing;

        g.clearCalls();
        g.tw.pause();
        g.tw.resume();
        CvextraTrace::RecordEvent("after");
        // Past the constructor the library object exists and still takes events.
        const Strings expected = n == 0 ? Strings{} : Strings{"recordEvent"};
        EXPECT_EQ(g.methods(), expected) << failing;
        // A failed set-up does not unregister the front end, so later calls do not fall back to
        // "not inited!".
        EXPECT_NE(CvextraTrace::Instance(), nullptr) << failing;
    }
}

TEST(TrackingFrontEnd, StopAndStartFollowPauseAndResumeAfterAGoodSetUp) {
    TrackGame g;
    g.load();
    EXPECT_EQ(g.methods(), plus(kSetUp, {"start"})) << "the launch's resume report starts it";
    g.clearCalls();
    g.tw.pause();
    g.tw.resume();
    g.tw.pause();
    // One report for each change of state, in order. The last pause has no matching start.
    EXPECT_EQ(g.methods(), (Strings{"stop", "start", "stop"}));
}

// A missing player class or activity comes back from the bridge as a value.
TEST(TrackingFrontEnd, NoPlayerClassOrActivityLogsOneErrorAndTheFrontEndStaysRegistered) {
    struct Case {
        const char* what;
        // Applied to the bridge before the load, since the player class is looked up during
        // set-up.
        std::function<void(engine::JavaBridge&)> breakIt;
        const char* error;
    };
    const Case cases[] = {
        {"no player class",
         [](engine::JavaBridge& b) { b.unregisterClass(engine::JavaBridge::kPlayerClass); },
         "java.lang.ClassNotFoundException: org.corvantis.engine.GamePlayer"},
        {"no activity field",
         [](engine::JavaBridge& b) { b.registerClass(engine::JavaBridge::kPlayerClass, {}); },
         "java.lang.NoSuchFieldError: currentActivity in class org.corvantis.engine.GamePlayer"},
        {"null activity",
         [](engine::JavaBridge& b) {
             // The field exists here but holds a null object, which must be told apart from the
             // missing field in the case above.
             engine::JavaClass player;
             player.staticFields["currentActivity"] = std::shared_ptr<engine::JavaObject>();
             b.registerClass(engine::JavaBridge::kPlayerClass, player);
         },
         "java.lang.NullPointerException: currentActivity is not an activity"},
    };
    for (const Case& c : cases) {
        TrackGame g;
        c.breakIt(g.bridge());
        g.load();
        // Exactly one error: the "vextra sdk init failed" line that follows a failing library call
        // does not appear on this path.
        EXPECT_EQ(g.errors(), Strings{c.error}) << c.what;
        EXPECT_TRUE(g.lib->calls.empty()) << c.what << ": no library object";
        EXPECT_NE(CvextraTrace::Instance(), nullptr) << c.what;
        // A reference taken on the player class must be given back on the early exit too.
        EXPECT_EQ(g.bridge().liveRefs(), 0u) << c.what << ": the player class is released";

        // Removes the set-up error, so that the last check sees only what the later calls write.
        Console::clearCaptured();
        CvextraTrace::RecordEvent("ignored");
        g.tw.pause();
        g.tw.resume();
        EXPECT_TRUE(g.lib->calls.empty()) << c.what;
        EXPECT_TRUE(g.errors().empty()) << c.what << ": ignored without a word";
    }
}

TEST(TrackingFrontEnd, AReloadKeepsOneFrontEndOneLibraryObjectAndOneStartPerResume) {
    TrackGame g;
    g.load();
    CvextraTrace* first = CvextraTrace::Instance();
    // Emptied before the reload, so any call found afterwards was caused by the newcomer.
    g.clearCalls();

    g.load();  // the scene's new copy meets the kept one
    g.tw.step();
    EXPECT_EQ(CvextraTrace::Instance(), first);
    // Counted in the scene itself: the instance pointer alone would not show a leftover second
    // component.
    EXPECT_EQ(g.tw.scene().findComponents<CvextraTrace>().size(), 1u);
    EXPECT_TRUE(g.lib->calls.empty()) << "the newcomer sets nothing up and destroys nothing";
    // Two would mean the newcomer built its own library object, and zero that its removal took the
    // kept one's with it.
    EXPECT_EQ(g.lib->liveObjects, 1);

    // A copy of the kept object goes the same way.
    g.tw.scene().instantiate(*first->object());
    g.tw.step();
    EXPECT_EQ(CvextraTrace::Instance(), first);
    EXPECT_EQ(g.lib->liveObjects, 1);

    g.tw.pause();
    g.tw.resume();
    // A duplicate that was still listening would double each entry.
    EXPECT_EQ(g.methods(), (Strings{"stop", "start"}));
}

TEST(TrackingFrontEnd, ASecondSetUpReleasesTheLibraryObjectItStillHolds) {
    TrackGame g;
    g.load();
    // The reference count after one good set-up, used as the baseline for the second.
    const size_t refs = g.bridge().liveRefs();
    // Calls the set-up directly on a tracker that already holds a library object, which a normal
    // reload does not do.
    CvextraTrace::mTrace()->Init(*CvextraTrace::Instance());
    // The call list was not cleared, so this counts one "new" from the load and one from the line
    // above. A single live object then shows that the first was released.
    EXPECT_EQ(g.lib->named("new").size(), 2u);
    EXPECT_EQ(g.lib->liveObjects, 1);
    EXPECT_EQ(g.bridge().liveRefs(), refs);
}

TEST(TrackingFrontEnd, DestroyingTheFrontEndReleasesTheLibraryAndANewOneReusesTheTracker) {
    TrackGame g;
    g.load();
    // Kept to compare addresses later: the tracker outlives the front end that used it.
    TrackerBase* tracker = CvextraTrace::mTrace();
    CvextraTrace::Instance()->object()->destroy();
    // Checked without running a frame, so the front end must unregister and release its library
    // object as part of the destroy call.
    EXPECT_EQ(CvextraTrace::Instance(), nullptr);
    EXPECT_EQ(g.lib->liveObjects, 0);
    EXPECT_EQ(g.bridge().liveRefs(), 0u);
    Console::clearCaptured();
    CvextraTrace::RecordEvent("gone");
    EXPECT_EQ(g.errors(), Strings{"not inited!"});

    // Lets a frame pass between the destruction and the new load.
    g.tw.step();
    g.clearCalls();
    g.load();
    EXPECT_EQ(CvextraTrace::mTrace(), tracker);
    // The reused tracker goes through the complete set-up again, then gets its start.
    EXPECT_EQ(g.methods(), plus(kSetUp, {"start"}));
}

TEST(TrackerBridge, ConvertMapToStringEndsEveryPairWithASemicolon) {
    AndroidTracker t;
    // The last map has the separators inside its key and value. They pass through unchanged, so
    // "x=1" with "y;" gives "x=1=y;;".
    const Segmentation empty, one{{"k", "v"}}, two{{"a", "1"}, {"b", "2"}}, raw{{"x=1", "y;"}};
    struct Case {
        const Segmentation* map;
        const char* text;
    };
    for (const Case& c : {Case{nullptr, ""}, Case{&empty, ""}, Case{&one, "k=v;"},
                          Case{&two, "a=1;b=2;"}, Case{&raw, "x=1=y;;"}})
        EXPECT_EQ(t.ConvertMapToString(c.map), c.text);
    // The builder is reused, not appended to.
    EXPECT_EQ(t.ConvertMapToString(&one), "k=v;");
}

TEST(TrackerBridge, WithoutALibraryObjectEveryCallIsIgnored) {
    TestWorld tw;
    // Built without Init(), so it never gets a library object.
    AndroidTracker t;
    const Segmentation one{{"k", "v"}};
    t.RecordEvent("k");
    t.RecordEvent("k", &one, 2);
    t.StartEvent("k");
    t.EndEvent("k", &one, 1, 1.0);
    // No channel is reported as no value, not as an empty string.
    EXPECT_EQ(t.GetChannel(), std::nullopt);
    EXPECT_FALSE(t.IsInited());
    // The tracker drops calls silently. The "not inited!" line comes from the front end when none
    // is registered.
    EXPECT_TRUE(Console::lines().empty());
}

TEST(TrackerBridge, EditorTrackerOnlyWritesTheConsole) {
    TestWorld tw;
    EditorTracker t;
    const Segmentation one{{"k", "v"}};
    t.RecordEvent("a");  // does not reach the counted form
    t.RecordEvent("b", 3);
    t.RecordEvent("c", &one, 1);
    t.StartEvent("d");
    t.EndEvent("e");
    t.EndEvent("f", &one, 1, 2.0);
    t.RecordEvent("g", 1.5);
    EXPECT_EQ(t.GetChannel(), std::nullopt);
    Strings lines;
    for (const auto& l : Console::lines()) lines.push_back(l.text);
    // Eight calls leave five lines. "a" writes nothing, and the last three calls, "f", "g" and the
    // channel query, add a single line between them.
    EXPECT_EQ(lines,
              (Strings{"RecordEvent[ key:b count:3]", "RecordEvent From Editor", "StartEventd",
                       "EndEvente", "Not Implement!!! Ignore it, if you are in editor"}));
}

TEST(TrackingFrontEnd, TheIosRecordCarriesTheIosValues) {
    // No scene or world is needed: the record is made from the component's own fields.
    CvextraTrace t;
    t.appkey_ios = "ios";
    t.secertSalt_ios = "salt";
    t.tracePort = "https://t.example.test";
    t.m_crashLogLimit = 9;
    const TrackerConfig c = t.MakeTrackerConfig();
    EXPECT_EQ(c._appkey, "ios");
    EXPECT_EQ(c._secretSalt, "salt");
    // This text, the period of 60 and the two flags below were not set here, so they show the
    // defaults reaching the record.
    EXPECT_EQ(c._starRatingMessage, "Would you rate the app?");
    EXPECT_EQ(c._port, "https://t.example.test");
    EXPECT_EQ(c._crashLogLimit, 9);
    EXPECT_EQ(c._updateSessionPeriod, 60);
    EXPECT_TRUE(c._applyZeroIDFAFix);
    EXPECT_TRUE(c._starRatingDisableAskingForEachAppVersion);
}

TEST(TrackingContent, TheShippedValuesLoadAndABadValueNamesItsFileAndField) {
    TestWorld tw;
    CvextraTrace shipped;
    // Reads the real content file, so a mistake in the shipped values fails here.
    applyTrackingContent(shipped, "tracking.json");
    EXPECT_FALSE(shipped.appkey_android.empty());
    EXPECT_EQ(shipped.rateMessage, "Would you rate the app?");
    EXPECT_EQ(shipped.m_storeRequestsLimit, 500);
    EXPECT_TRUE(shipped.tracePort.empty()) << "the server address is a setting, not content";
    EXPECT_TRUE(shipped.secertSalt_android.empty());

    // One bad value beside a good one: the error has to name the bad field.
    const nlohmann::json bad = nlohmann::json::parse(R"({"m_crashLogLimit": -1, "m_debug": true})");
    CvextraTrace t;
    try {
        t.ApplyDesignerValues(engine::AssetReader("tracking.json", bad, "CvextraTrace"));
        // Reached only if nothing was thrown. Without it, a limit of -1 that loaded would let the
        // test pass.
        FAIL() << "a negative limit loads";
    } catch (const engine::AssetError& e) {
        EXPECT_EQ(e.file, "tracking.json");
        // Looks for the name inside the field text, so a longer path around it is accepted.
        EXPECT_NE(e.field.find("m_crashLogLimit"), std::string::npos) << e.field;
    }
    const nlohmann::json wrongType = nlohmann::json::parse(R"({"m_debug": "yes"})");
    // The text "yes" must be refused, not converted to a bool.
    EXPECT_THROW(t.ApplyDesignerValues(engine::AssetReader("tracking.json", wrongType)),
                 engine::AssetError);
}
