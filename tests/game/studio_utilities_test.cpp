// The studio's small service pieces: the mediation keys, tween replay, the test screen and the
// local notifications.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "engine/input.h"
#include "engine/java_bridge.h"
#include "game/ads/AdMediationKeys.h"
#include "game/ads/SDKTestUI.h"
#include "game/ads/TKNotificationsManager.h"
#include "game/ads/TKResetAndPlayComponents.h"
#include "game/economy/SettingsManager.h"
#include "game/screens/TutorialManager.h"
#include "game/tracking/CvextraTrace.h"
#include "services/track_library.h"
#include "support/test_world.h"

using namespace Corvantis;

TEST(MediationKeys, FortyTwoKeysCarryFortyDistinctTexts) {
    using K = AdMediationKeys;
    // std::size below counts what is listed here, not what the class declares, so a new key has to
    // be added to this list by hand.
    const std::string* all[] = {&K::TKADNETWORK,
                                &K::CHARTBOOST,
                                &K::ADMOB,
                                &K::ENGINE,
                                &K::VUNGLE,
                                &K::ADCOLONY,
                                &K::APPLOVIN,
                                &K::REWARDEDVIDEOCOMPLETED,
                                &K::REWARDEDVIDEOSHOWN,
                                &K::CROSSPROMO,
                                &K::RATE,
                                &K::INAPPPURCHASING,
                                &K::INTERSTITIALTEMPLATEDFETCHED,
                                &K::INTERSTITIALPRIORITYFETCHED,
                                &K::REWARDEDVIDEOTEMPLATEDFETCHED,
                                &K::REWARDEDVIDEOPRIORITYFETCHED,
                                &K::DEFAULTINTERSTITIALTEMPLATEDLOADED,
                                &K::DEFAULTREWARDEDVIDEOTEMPLATEDLOADED,
                                &K::BANNER,
                                &K::VIDEO,
                                &K::INTERSTITIAL,
                                &K::REWARDEDVIDEO,
                                &K::FORCEDINTERSTITIAL,
                                &K::FORCEDREWARDEDVIDEO,
                                &K::BANNERCLICKED,
                                &K::ASKEDTORATE,
                                &K::PURCHASINGPRODUCT,
                                &K::INITIALIZATIONFAILED,
                                &K::UNRECOGNIZABLEPRODUCT,
                                &K::PRODUCTPURCHASED,
                                &K::PURCHASEFAILED,
                                &K::REQUESTED,
                                &K::LOADED,
                                &K::FAILED,
                                &K::SHOWN,
                                &K::COMPLETED,
                                &K::SKIPPED,
                                &K::CLICKED,
                                &K::WILLING,
                                &K::REMIND,
                                &K::DECLINED,
                                &K::HIDDEN};
    std::set<std::string> distinct;
    for (const auto* k : all) distinct.insert(*k);
    EXPECT_EQ(std::size(all), 42u);
    // Two pairs share a text, as the next two checks show, and 42 - 2 = 40, so no other two keys
    // may be equal.
    EXPECT_EQ(distinct.size(), 40u);
    EXPECT_EQ(K::INTERSTITIALPRIORITYFETCHED, K::INTERSTITIALTEMPLATEDFETCHED);
    EXPECT_EQ(K::REWARDEDVIDEOPRIORITYFETCHED, K::REWARDEDVIDEOTEMPLATEDFETCHED);
    EXPECT_EQ(K::HIDDEN, "HIDDEN");
    EXPECT_EQ(K::ENGINE, "Engine");
}

namespace {

// A tween that notes each value it applies, so the order of resets shows.
template <class T>
struct Noted : T {
    // May stay null; apply then skips the note and still moves the tween.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void apply(float e) override {
        if (log) log->push_back(name);
        // The T:: prefix picks the base version. A plain apply(e) would call this override again
        // without end.
        T::apply(e);
    }
};

// A panel with one tween of each kind, two scale tweens, and a replay component listing them;
// the panel starts inactive, as a pop-up does. Every tween's start is logged with its name.
struct ReplayPanel {
    explicit ReplayPanel(TestWorld& tw) {
        tw.load([this](engine::Scene& scene) {
            panel = scene.createObject("Panel");
            // Switched off before the replay component is added, so the first enable comes from a
            // test, when the lists are already filled.
            panel->setActive(false);
            auto* replay = panel->addComponent<TKResetAndPlayComponents>();
            // Adds a child with a logging tween of kind T. Its handle goes into the component's
            // typed list and, as the common base, into tweens. The names vector grows in step, so
            // one index serves both: 0 is alpha, 1 rotation, 2 position, 3 and 4 the scales.
            auto add = [&]<class T>(const char* name, std::vector<engine::Handle<T>>& list) {
                engine::Object* o = panel->createChild(name);
                auto* t = o->addComponent<Noted<T>>();
                t->log = &applied;
                t->name = name;
                t->duration = 1;
                // Off, so that a tween found playing was started by the replay component and not
                // by its own enable.
                t->playOnEnable = false;
                list.emplace_back(t);
                tweens.emplace_back(t);
                names.push_back(name);
            };
            // Declared out of play order, so the order seen is the component's own.
            add.template operator()<engine::AlphaTween>("alpha", replay->tweenAlphaComponents);
            add.template operator()<engine::RotationTween>("rotation",
                                                           replay->tweenRotationComponents);
            add.template operator()<engine::PositionTween>("position",
                                                           replay->tweenPositionComponents);
            // Two entries in one list show that the component goes through the whole list and
            // keeps its order.
            add.template operator()<engine::ScaleTween>("scale1", replay->tweenScaleComponents);
            add.template operator()<engine::ScaleTween>("scale2", replay->tweenScaleComponents);
        });
    }
    engine::Object* panel = nullptr;
    std::vector<engine::Handle<engine::UiTween>> tweens;
    std::vector<std::string> names;
    // The tweens hold this vector's address, so a ReplayPanel must stay where it was built: a copy
    // would leave them writing to the old one.
    std::vector<std::string> applied;
};

}  // namespace

// The second round is the real proof. Its tweens were stopped part-way by the first, so a factor
// of 0 can't be left over from a fresh start.
TEST(TweenReplay, EveryEnableRestartsEachTweenFromItsBeginning) {
    TestWorld tw;
    ReplayPanel p(tw);
    for (auto& t : p.tweens) EXPECT_FALSE(t->isPlaying());

    for (int round = 0; round < 2; ++round) {
        p.panel->setActive(true);
        for (size_t i = 0; i < p.tweens.size(); ++i) {
            EXPECT_TRUE(p.tweens[i]->isPlaying()) << p.names[i] << " round " << round;
            // Read before a frame runs, so the rewind has to happen within setActive itself.
            EXPECT_FLOAT_EQ(p.tweens[i]->factor(), 0) << p.names[i] << " round " << round;
        }
        // Half of the duration of 1 set above, which should carry each factor well past 0.3.
        tw.run(0.5f);
        for (auto& t : p.tweens) EXPECT_GT(t->factor(), 0.3f) << "the tweens ran";
        p.panel->setActive(false);
    }
}

TEST(TweenReplay, ResetsAndPlaysInScalePositionRotationAlphaOrder) {
    TestWorld tw;
    ReplayPanel p(tw);
    // Drops whatever was noted while the panel was built, leaving the enable's own entries at the
    // front.
    p.applied.clear();
    p.panel->setActive(true);
    // Fatal on purpose: with fewer than five entries, begin() + 5 below would run past the end.
    // Later entries are ignored.
    ASSERT_GE(p.applied.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(p.applied.begin(), p.applied.begin() + 5),
              (std::vector<std::string>{"scale1", "scale2", "position", "rotation", "alpha"}));
}

TEST(TweenReplay, EmptyListsAndDestroyedTweensDoNothing) {
    TestWorld tw;
    ReplayPanel p(tw);
    p.tweens[0]->object()->destroy();  // the alpha tween
    // A frame passes between the destroy and the enable, so the component meets a handle whose
    // tween is gone.
    tw.step();
    p.panel->setActive(true);
    EXPECT_TRUE(p.tweens[1]->isPlaying());

    // Here the component sits on an active object with its lists left empty. Nothing is asserted;
    // the test passes if the load and the frame get through.
    tw.load([](engine::Scene& scene) {
        scene.createObject("Empty")->addComponent<TKResetAndPlayComponents>();
    });
    tw.step();
}

namespace {

struct TestScreen {
    TestWorld tw;
    std::shared_ptr<services::TrackLibraryFake> lib;
    engine::Handle<engine::Text> label;

    void load(bool withFrontEnd) {
        // Installed before the scene loads, so the components created there already find the fake
        // behind the bridge.
        lib = services::TrackLibraryFake::install(tw.world().service<engine::JavaBridge>());
        lib->referrer = "store-campaign";
        tw.load([&](engine::Scene& scene) {
            if (withFrontEnd)
                scene.createObject("CvextraTrace")->addComponent<CvextraTrace>()->appkey_android =
                    "key";
            engine::Object* o = scene.createObject("SDKTestUI");
            auto* ui = o->addComponent<SDKTestUI>();
            label = scene.createObject("Label")->addComponent<engine::Text>();
            // A marker text: it tells a label that was not touched from one that was set to empty.
            label->text = "before";
            ui->mText = label;
        });
        // The on-screen buttons are listed per frame, so one has to run before a test can look for
        // them.
        tw.step();
    }
};

}  // namespace

TEST(SdkTestScreen, ButtonAtItsPlaceShowsTheChannel) {
    TestScreen s;
    s.load(true);
    const auto& buttons = engine::Gui::frameButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].label, "vextraTraceBridge Init");
    // 100, 100 from the top-left of the 540x960 canvas, 400 by 200.
    EXPECT_EQ(buttons[0].rect, (engine::Rect{100, 660, 400, 200}));

    // The height is within the button and x is 10 short of its left edge, so this checks the side
    // alone. The second click is at the centre: 100 + 200, 660 + 100.
    s.tw.click({90, 700});  // beside it
    EXPECT_EQ(s.label->text, "before");
    s.tw.click({300, 760});
    EXPECT_EQ(s.label->text, "store-campaign");
}

// The label must go from "before" to empty, which shows that the click was handled even though
// there is no CvextraTrace to ask.
TEST(SdkTestScreen, WithoutTheFrontEndTheLabelEmpties) {
    engine::Console::beginCapture();
    TestScreen s;
    s.load(false);
    s.tw.click({300, 760});
    EXPECT_EQ(s.label->text, "");
    engine::Console::endCapture();
}

// ---- local notifications ------------------------------------------------------------------------

namespace {

// The notification component with the tutorial and settings managers it reads; the settings
// manager's first-run write of the switch is already behind the player, so the switch key is
// whatever the case sets.
struct NotificationGame {
    TestWorld tw;
    // Bound from tw, so it has to be declared after it: members are initialised in declaration
    // order.
    engine::Prefs& p = tw.prefs();

    void load(bool withSettings = true) {
        // Written ahead of the load, since the settings manager would otherwise do its first-run
        // write of the switch during it.
        p.setInt("SetLocalNotificationOnStart", 1);
        TutorialManager::setTUT_1_COMPLETE(true);
        TutorialManager::setTUT_2_COMPLETE(true);
        tw.load([withSettings](engine::Scene& scene) {
            scene.createObject("TutorialManager")->addComponent<TutorialManager>();
            if (withSettings)
                scene.createObject("SettingsManager")->addComponent<SettingsManager>();
            scene.createObject("TKNotificationsManager")->addComponent<TKNotificationsManager>();
        });
        tw.step();
        // Drops lines printed during loading, so pauseLines counts just what the test causes.
        engine::Console::clearCaptured();
    }
    size_t pauseLines() const { return engine::Console::count("Application pause called"); }
};

}  // namespace

TEST(LocalNotifications, PauseAndResumeTouchOnlyTheSwitchKey) {
    struct Case {
        const char* what;
        bool tut1, paused;
        // Empty means the key is missing, which is a different case from 0, the switch turned off.
        std::optional<int> keyBefore, keyAfter;
    };
    const Case cases[] = {
        {"part 1 done, key missing: created as on", true, true, std::nullopt, 1},
        {"part 1 done, key off: stays off", true, true, 0, 0},
        {"part 1 done, key on: stays on", true, true, 1, 1},
        {"part 1 not done: only the line", false, true, std::nullopt, std::nullopt},
        {"resume: only the line", true, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        NotificationGame g;
        g.load();
        // The keys are arranged after load, because load marks the tutorial parts as done and its
        // components may touch the preferences.
        if (c.keyBefore)
            g.p.setInt("LOCALNOTIFICATION", *c.keyBefore);
        else
            g.p.deleteKey("LOCALNOTIFICATION");
        if (!c.tut1) g.p.deleteKey(TutorialManager::kTut1Key);
        if (c.paused)
            g.tw.pause();
        else
            g.tw.resume();
        // Pause and resume both print the line once, so the line alone does not tell which of them
        // happened.
        EXPECT_EQ(g.pauseLines(), 1u) << c.what;
        std::optional<int> after;
        if (g.p.hasKey("LOCALNOTIFICATION")) after = g.p.getInt("LOCALNOTIFICATION", -1);
        EXPECT_EQ(after, c.keyAfter) << c.what;
        EXPECT_TRUE(g.tw.notifications().requests.empty())
            << c.what << ": the pause asks carry no id";
    }
}

// A notification needs both conditions, so each is broken by itself. The switch is turned back on
// before the tutorial key goes; otherwise the last call could be refused for the wrong reason.
TEST(LocalNotifications, TheGiftBoxIsScheduledOnlyPastPartOneWithTheSwitchOn) {
    NotificationGame g;
    g.load();
    auto& fake = g.tw.notifications();
    TKNotificationsManager& n = *TKNotificationsManager::Instance;

    n.SetLocalNotification(23);
    // Fatal on purpose, as the next line reads the first entry.
    ASSERT_EQ(fake.requests.size(), 1u);
    const auto& r = fake.requests[0];
    EXPECT_EQ(r.id, 23);
    EXPECT_EQ(r.channel, "TKDefaultChannel");
    EXPECT_EQ(r.title, "Plants");
    EXPECT_NE(r.body.find("Crates"), std::string::npos);
    EXPECT_DOUBLE_EQ(r.delaySeconds, 3600) << "the gift box's wait when no timer runs";

    // Cancelling empties pending, while requests keeps its record. That is why the final count is
    // still 1 and not 0.
    n.ResetLocalNotification(23);
    EXPECT_TRUE(fake.pending.empty());

    g.p.setInt("LOCALNOTIFICATION", 0);
    n.SetLocalNotification(23);
    g.p.setInt("LOCALNOTIFICATION", 1);
    g.p.deleteKey(TutorialManager::kTut1Key);
    n.SetLocalNotification(23);
    EXPECT_EQ(fake.requests.size(), 1u) << "switched off, then before part 1: nothing asked";
}

TEST(LocalNotifications, WithoutTheSettingsManagerNothingHappens) {
    NotificationGame g;
    g.load(false);
    // Removed after loading, so a key found later was created by the call below. On a pause a
    // missing key is created as on; here it must stay missing.
    g.p.deleteKey("LOCALNOTIFICATION");
    TKNotificationsManager::Instance->SetLocalNotification(23);
    EXPECT_FALSE(g.p.hasKey("LOCALNOTIFICATION"));
    EXPECT_TRUE(g.tw.notifications().requests.empty());
}
