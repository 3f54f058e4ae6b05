/*
 * Checks where the platform layer keeps its data, which URLs it lets out, how a failed opener
 * reports back, and that resources are found only inside the content folder. Tests that need a
 * platform build a TestWorld first and then use Platform::current(), whose records start afresh
 * with each world. URLs leave two trails to compare: openedUrls() holds what was asked for, while
 * the opener callback sees what is really handed on outside headless mode. Environment variables
 * and the content folder outlive a world, so the tests put them back themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/assets.h"
#include "engine/platform.h"
#include "support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
  public:
    // Saves the old value on the first change of a name only. Setting a variable to one value and
    // then another therefore still brings back what was there before the test. A null value unsets
    // the variable.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv.
            // The empty optional means the variable was not set, which is different from being set
            // to an empty string.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT.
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

// Gives a path of this process's own and clears what an earlier use left there. It does not create
// the folder, since some tests check that the platform does.
fs::path scratch(const std::string& name) {
    fs::path p =
        fs::temp_directory_path() / ("corvantis_platform_" + std::to_string(getpid())) / name;
    fs::remove_all(p);
    return p;
}

TEST(Platform, DataFolderFollowsFlagThenEnvironmentThenXdgThenHome) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/own", "/xdg", "/home/u", "/data/own"},
        {nullptr, "/xdg", "/home/u", "/xdg/corvantis"},
        {"", "/xdg", "/home/u", "/xdg/corvantis"},  // empty reads as unset
        {nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/corvantis"},  // invalid XDG
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/corvantis"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so one case's variables are put back before the next begins.
        // The nulls in the table also clear whatever the machine running the tests has set.
        EnvGuard env;
        env.set("CORVANTIS_DATA_DIR", c.own);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(Platform::defaultDataDir(), fs::path(c.expected)) << c.expected;
    }
}

TEST(Platform, DataFolderIsCreatedOnDemandAndTheSettingWins) {
    TestWorld tw;
    EnvGuard env;
    // Two levels that do not exist yet, so the platform has to create the parents as well.
    const fs::path fromEnv = scratch("env/nested");
    const fs::path fromFlag = scratch("flag/nested");
    env.set("CORVANTIS_DATA_DIR", fromEnv.c_str());
    // Taken after the TestWorld is built, because a new world brings a new current platform.
    Platform& p = Platform::current();
    EXPECT_EQ(p.dataDir(), fromEnv);
    EXPECT_TRUE(fs::is_directory(fromEnv));
    p.setDataDir(fromFlag);
    EXPECT_EQ(p.dataDir(), fromFlag);
    EXPECT_TRUE(fs::is_directory(fromFlag));
    // An empty path withdraws the setting, and the environment counts again.
    p.setDataDir({});
    EXPECT_EQ(p.dataDir(), fromEnv);
    // Two levels up from env/nested is the folder shared by this process's scratch paths, so the
    // flag's folder goes with it.
    fs::remove_all(fromEnv.parent_path().parent_path());
}

TEST(Platform, DataFolderThatCannotBeMadeIsAnError) {
    TestWorld tw;
    // A regular file stands where a parent folder is needed. Nothing can be created below it,
    // whatever rights the user has, so the failure does not depend on permissions.
    const fs::path file = scratch("blocker");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    Platform::current().setDataDir(file / "sub");
    Platform::current().dataDir();
    EXPECT_TRUE(Console::saw(LogLevel::Error, "cannot create data folder"));
    fs::remove(file);
}

TEST(Platform, OnlyWebAndStoreUrlsOpen) {
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"http://example.org/a?b=c", true},
        {"HTTPS://example.org", true},
        {"market://details?id=com.jorrandel.pellwick", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.org", false},
        {"http://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {std::string("http://a\0b", 10), false},
        {"http:", false},
        {"https://", false},
        {"example.org", false},
        {"", false},
    };
    TestWorld tw;
    Platform& p = Platform::current();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(p.openUrl(c.url), c.opens) << c.url;
        // Refused URLs must leave no record, and accepted ones are kept as written, capitals
        // included.
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(p.openedUrls(), expected);
    EXPECT_TRUE(Console::saw(LogLevel::Warning, "refused to open URL \"javascript:alert(1)\""));
}

TEST(Platform, UrlsReachTheOpenerOnlyInTheWindow) {
    TestWorld tw;
    Platform& p = Platform::current();
    std::vector<std::string> handed;
    bool accept = true;
    // Captures accept by reference, so switching it later makes the same opener report failure.
    p.setUrlOpener([&](const std::string& url) {
        handed.push_back(url);
        return accept;
    });
    EXPECT_TRUE(p.headless());
    // Headless, the request counts as a success and is recorded, but the opener is not called.
    EXPECT_TRUE(p.openUrl("https://a.example"));
    EXPECT_TRUE(handed.empty());
    p.setHeadless(false);
    EXPECT_TRUE(p.openUrl("https://b.example"));
    EXPECT_FALSE(p.openUrl("ftp://c.example"));
    accept = false;
    EXPECT_FALSE(p.openUrl("https://d.example"));  // the desktop failed: reported, still recorded
    EXPECT_EQ(handed, (std::vector<std::string>{"https://b.example", "https://d.example"}));
    // The headless request and the two that were handed over. The ftp address was refused before
    // it reached either trail.
    EXPECT_EQ(p.openedUrls().size(), 3u);
}

// The desktop's opener answers after it was handed the address: a missing one at once, one that
// ends in an error in a later frame, and the failure listener hears of both.
TEST(Platform, TheDesktopOpenersFailureReachesTheListenerEvenWhenItComesLater) {
    TestWorld tw;
    Platform& p = Platform::current();
    std::vector<std::string> failed;
    p.setUrlFailureListener([&](const std::string& url) { failed.push_back(url); });
    p.setHeadless(false);
    p.setUrlOpener([&p](const std::string& url) { return p.openOnDesktop(url); });
    EnvGuard env;
    const fs::path bin = fs::temp_directory_path() / ("opener-" + std::to_string(getpid()));
    fs::create_directories(bin);
    // PATH now holds just this empty folder, so no xdg-open is found, and the machine's real one
    // cannot be started by the test.
    env.set("PATH", bin.c_str());
    EXPECT_FALSE(p.openUrl("https://none.example")) << "no xdg-open at all";
    EXPECT_EQ(failed, (std::vector<std::string>{"https://none.example"}));

    struct Case {
        const char* script;
        // Says whether the script ends in an error. The failing one waits 0.2 seconds first, so
        // its result comes after the hand-over, and it calls sleep by its full path because PATH
        // no longer leads there.
        bool fails;
    } cases[] = {{"#!/bin/sh\n/bin/sleep 0.2\nexit 3\n", true}, {"#!/bin/sh\nexit 0\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        failed.clear();
        { std::ofstream(bin / "xdg-open") << c.script; }
        // The file needs the right to be executed, or it could not be started as the opener.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        EXPECT_TRUE(p.openUrl("https://late.example")) << "handed over";
        EXPECT_TRUE(failed.empty());
        // Steps the world until the failure arrives, for about one second at most: 200 rounds of 5
        // ms. When the script succeeds all the rounds run, which gives a wrong report time to show
        // up.
        for (int i = 0; i < 200 && failed.empty(); ++i) {
            usleep(5000);
            tw.step();
        }
        EXPECT_EQ(failed.size(), c.fails ? 1u : 0u);
    }
    fs::remove_all(bin);
}

TEST(Platform, StorePagesOpenOnTheStoresWebHostInTheWindow) {
    TestWorld tw;
    Platform& p = Platform::current();
    std::vector<std::string> handed;
    p.setUrlOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    p.setHeadless(false);
    // Works together with the same address asked for again below: only the host set between the
    // two makes the results differ.
    EXPECT_TRUE(p.openUrl("market://details?id=com.a.b"));  // no host set: as it is
    p.setStoreWebHost("https://store.example");
    EXPECT_TRUE(p.openUrl("market://details?id=com.a.b"));
    EXPECT_TRUE(p.openUrl("MARKET://details?id=x.y"));
    EXPECT_TRUE(p.openUrl("market://search?q=x"));  // only the details page has a web form
    EXPECT_TRUE(p.openUrl("https://store.example/other"));
    EXPECT_EQ(handed,
              (std::vector<std::string>{"market://details?id=com.a.b",
                                        "https://store.example/store/apps/details?id=com.a.b",
                                        "https://store.example/store/apps/details?id=x.y",
                                        "market://search?q=x", "https://store.example/other"}));
    // What the game asked for is what is recorded.
    EXPECT_EQ(p.openedUrls()[1], "market://details?id=com.a.b");
}

TEST(Platform, DeviceRequestsAreRecorded) {
    TestWorld tw;
    Platform& p = Platform::current();
    EXPECT_EQ(p.applicationId(), "com.jorrandel.pellwick");
    // No target has been set yet, so this is the default rate. Setting 30 below changes both the
    // target and the effective rate.
    EXPECT_EQ(p.effectiveFrameRate(), 60);
    EXPECT_EQ(p.sleepTimeout(), Platform::kSleepSystemSetting);
    p.setTargetFrameRate(30);
    p.setSleepTimeout(Platform::kSleepNever);
    p.vibrate();
    p.vibrate();
    EXPECT_EQ(p.targetFrameRate(), 30);
    EXPECT_EQ(p.effectiveFrameRate(), 30);
    EXPECT_EQ(p.sleepTimeout(), Platform::kSleepNever);
    EXPECT_EQ(p.vibrationCount(), 2);
    // Each world starts with its own records.
    World other;
    // The new world's platform is now the current one, so the two vibrations made above do not
    // appear in it.
    EXPECT_EQ(Platform::current().vibrationCount(), 0);
}

TEST(Platform, ResourcesResolveOnlyInsideContent) {
    const fs::path dir = scratch("content");
    fs::create_directories(dir / "sprites");
    std::ofstream(dir / "sprites" / "coin.png") << "png";
    // Lies right beside the content folder, so the paths that climb out do lead to a real file.
    // They are refused for leaving the folder and not because nothing is there.
    std::ofstream(dir.parent_path() / "secret.txt") << "no";
    setContentDir(dir);
    EXPECT_EQ(Platform::findResource("sprites/coin.png"), dir / "sprites" / "coin.png");
    // In turn: a missing file, a folder, an empty name, two ways of climbing out, and an absolute
    // path.
    for (const char* bad : {"sprites/none.png", "sprites", "", "../secret.txt",
                            "sprites/../../secret.txt", "/etc/hostname"})
        EXPECT_FALSE(Platform::findResource(bad)) << bad;
    // The content folder is set for the whole process and not for one world, so it is cleared
    // before the folder is deleted and later tests do not look there.
    setContentDir({});
    fs::remove_all(dir.parent_path());
}

}  // namespace
