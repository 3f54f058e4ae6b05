// The sharing entry point over the sharing service's fake, and the clipboard share.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/console.h"
#include "engine/ui.h"
#include "game/tracking/SocialSharing.h"
#include "services/sharing.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Console;

namespace {

// Members are built in declaration order and before the constructor body, so the fake exists by
// the time it is installed. It is installed before the scene loads, so the component comes to life
// with the fake already in the slot.
struct ShareGame {
    ShareGame() {
        tw.world().service<services::SharingSlot>().install(fake);
        tw.load([](engine::Scene& s) {
            s.createObject("SocialSharing")->addComponent<SocialSharing>();
        });
    }
    SocialSharing& sharing() { return *SocialSharing::Instance(); }
    TestWorld tw;
    std::shared_ptr<services::ShareFake> fake = std::make_shared<services::ShareFake>();
};

}  // namespace

TEST(Sharing, TwoRequestsAndOneReportRunOnlyTheSecondCallbackOnce) {
    ShareGame g;
    int first = 0, second = 0;
    // Both requests stay unanswered for now. Each is recorded by the fake, but the second call
    // replaces the callback kept from the first, so the single report below has only one callback
    // to run.
    g.sharing().ShareOnSocialPlatform([&] { ++first; }, "Title", "one", ShareTarget::TWITTER);
    g.sharing().ShareOnSocialPlatform([&] { ++second; }, "Title", "two", ShareTarget::EMAIL);
    ASSERT_EQ(g.fake->requests.size(), 2u);
    EXPECT_EQ(g.fake->requests[1].message, "two");
    // The fake records the target as a plain integer, so this pins the number that EMAIL is sent
    // as.
    EXPECT_EQ(g.fake->requests[1].target, 4);

    ASSERT_TRUE(g.fake->report(true, "com.example.mail"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(Console::saw("CallBack , [HandleOnShareIntentCallback] True com.example.mail"));
}

TEST(Sharing, AFalseReportIsLoggedAndCallsNothing) {
    ShareGame g;
    int called = 0;
    g.sharing().ShareOnSocialPlatform([&] { ++called; }, "T", "m", ShareTarget::FACEBOOK);
    g.fake->report(false, "com.example.social");
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(Console::saw("CallBack , [HandleOnShareIntentCallback] False com.example.social"));

    // A report with no request made is logged too.
    Console::clearCaptured();
    // This component is on no object and was never given a callback, so the handler is entered
    // with nothing to run. The capture was emptied first, so only this call can supply the line
    // looked for.
    SocialSharing bare;
    bare.HandleOnShareIntentCallback(true, "p");
    EXPECT_TRUE(Console::saw("CallBack , [HandleOnShareIntentCallback] True p"));
}

TEST(Sharing, WithoutASharingObjectOneIsMadeAndKept) {
    TestWorld tw;
    tw.load([](engine::Scene&) {});
    SocialSharing* made = SocialSharing::Instance();
    ASSERT_NE(made, nullptr);
    // A second call has to return the object made by the first. Being kept on load lets it outlive
    // a scene change, so later callers still find it.
    EXPECT_EQ(SocialSharing::Instance(), made);
    EXPECT_TRUE(made->object()->keptOnLoad());
}

TEST(Sharing, TheCaptureRoutinePicksThePackagePatternByTarget) {
    struct Case {
        ShareTarget target;
        const char* pattern;
        bool startedIntent;
    };
    // Facebook runs first and logs the intent line, so the rows expecting no such line also depend
    // on a new ShareGame starting with an empty capture.
    for (const Case& c :
         {Case{ShareTarget::FACEBOOK, "facebook.katana", true},
          Case{ShareTarget::TWITTER, "twi", false}, Case{ShareTarget::INSTAGRAM, "insta", false},
          Case{ShareTarget::WATSAPP, "", false}, Case{ShareTarget::EMAIL, "", false}}) {
        ShareGame g;
        auto routine = std::make_shared<ShareRoutine>();
        routine->p_socialPlatform = c.target;
        // A marker value tells a pattern the routine has not yet written from one it has.
        routine->packageNamePattern = "unset";
        // The routine shares this state object with the test, which can therefore read the fields
        // both while it waits and after it ends.
        g.sharing().startRoutine(ShareRoutine::Run(routine));
        EXPECT_EQ(routine->packageNamePattern, "unset") << "it waits for the end of the frame";
        // One step carries the frame to its end, where the routine resumes, picks the pattern and
        // takes the capture.
        g.tw.step();
        EXPECT_EQ(routine->packageNamePattern, c.pattern);
        EXPECT_EQ(Console::saw("started intent"), c.startedIntent);
        EXPECT_GT(routine->width, 0);
        EXPECT_GT(routine->height, 0);
        EXPECT_TRUE(routine->tex.empty()) << "the capture is let go";
    }
}

TEST(Sharing, HeadlessTheClipboardShareReportsFalseOnALaterFrame) {
    TestWorld tw;
    tw.world().service<services::SharingSlot>().install(
        std::make_shared<services::ClipboardShare>(tw.world()));
    tw.load(
        [](engine::Scene& s) { s.createObject("SocialSharing")->addComponent<SocialSharing>(); });
    // The False result expected below depends on SDL video being closed. Another test in the same
    // process may have opened it, so the test then skips instead of failing.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "a display is open in this process";
    int called = 0;
    SocialSharing::Instance()->ShareOnSocialPlatform([&] { ++called; }, "T", "m",
                                                     ShareTarget::EMAIL);
    EXPECT_FALSE(Console::saw("HandleOnShareIntentCallback")) << "never inside the call";
    tw.step();
    EXPECT_TRUE(Console::saw("CallBack , [HandleOnShareIntentCallback] False desktop.clipboard"));
    EXPECT_EQ(called, 0);
    // A share that failed must not tell the player that something was copied.
    EXPECT_EQ(tw.scene().find("ShareNotice"), nullptr);
}

// Run under a virtual display by CTest (share_clipboard_display); skipped without one.
TEST(SharingOnDisplay, AShareLeavesItsTextOnTheClipboardAndReportsTrue) {
    // An unset variable and one set to nothing are treated alike: both skip.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner block destroys the world, and the clipboard share it uses, before the video
        // subsystem is shut down below.
        TestWorld tw;
        tw.world().service<services::SharingSlot>().install(
            std::make_shared<services::ClipboardShare>(tw.world()));
        tw.load([](engine::Scene& s) {
            s.createObject("SocialSharing")->addComponent<SocialSharing>();
        });
        int called = 0;
        SocialSharing::Instance()->ShareOnSocialPlatform(
            [&] { ++called; }, "Corvantis", "Merge with me! https://example.test/?gameID=7",
            ShareTarget::WATSAPP);
        // The text is on the clipboard as soon as the call returns; only the report waits for a
        // frame. SDL hands over an allocated copy, which must be released with SDL_free.
        char* text = SDL_GetClipboardText();
        ASSERT_NE(text, nullptr);
        // Title and message are joined by one line break.
        EXPECT_STREQ(text, "Corvantis\nMerge with me! https://example.test/?gameID=7");
        SDL_free(text);

        tw.step();
        EXPECT_EQ(called, 1);
        EXPECT_TRUE(
            Console::saw("CallBack , [HandleOnShareIntentCallback] True desktop.clipboard"));
        engine::Object* notice = tw.scene().find("ShareNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->find("Panel/Text")->getComponent<engine::Text>()->text,
                  "Copied to the clipboard");
        // The run is longer than the notice stays up, so it must have removed itself by the end.
        tw.run(2.5f);
        EXPECT_EQ(tw.scene().find("ShareNotice"), nullptr) << "the notice goes by itself";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
