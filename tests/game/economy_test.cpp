// The economy on the whole game scene: time away paid at launch and on resume, the coin
// doubler, the welcome-back offer, the gift box timer, the starter-pack window, the coin labels
// and pop-ups, the settings and the item information. The wall clock is frozen and moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/ads/TKNotificationsManager.h"
#include "game/board/CoinPopUp.h"
#include "game/board/Content.h"
#include "game/board/CustomGridLayout.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/economy/Coin2XManager.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/PlayerCoinsDisplay.h"
#include "game/economy/Script_ItemInfo.h"
#include "game/economy/SettingsManager.h"
#include "game/economy/StarterPackManager.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/economy/WelcomeBackScreen.h"
#include "game/scene/economy_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/MusicManager.h"
#include "game/screens/SFXManager.h"
#include "game/screens/TutorialManager.h"
#include "game/support/ads_kit.h"
#include "game/tracking/FireBaseManager.h"
#include "services/analytics.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::DateTime;
using engine::Object;

namespace {

constexpr double kHour = 3600;

// A returning player's game: both tutorial parts done, one unit earning 10 coins a second on a
// board of six slots (five free), no coins. Stored times are relative to the frozen clock.
class EconomyGame {
  public:
    // Declared first, so the world exists before the board content is reloaded and is destroyed
    // after the members below.
    TestWorld tw;
    const BoardContent& content;
    std::shared_ptr<services::AnalyticsFake> analytics;

    EconomyGame()
        : content(reloadBoardContent()), analytics(std::make_shared<services::AnalyticsFake>()) {
        tw.world().service<services::AnalyticsSlot>().install(analytics);
        Unit* earner = content.units[0];
        // Ten coins for every 1 s is the rate behind the expected amounts: 101 s away gives 1,010
        // coins. The unit is changed in place, before the scene is loaded from this content.
        earner->rewardMoney = 10;
        earner->rewardTime = 1;
        returningPlayer();
    }
    // The player's stored progress, written again after a test opens a file of its own.
    void returningPlayer() {
        // Opening another preferences file leaves this progress behind, so it has to be written
        // again for a new file. A copy of an earlier run's file already holds it and must not be
        // reset.
        Unit* earner = content.units[0];
        // Every slot is emptied before the first one is filled, which gives the one taken and five
        // free slots that crates() counts from.
        for (SlotData* s : content.slots) s->setType(SlotType::Empty);
        content.slots[0]->setUnit(earner);
        content.slots[0]->setType(SlotType::Unit);
        TutorialManager::setTUT_1_COMPLETE(true);
        TutorialManager::setTUT_2_COMPLETE(true);
        tw.prefs().setInt("USERCONSENT", 1);  // answered in an earlier run: no consent pop-up
        content.gameData->setPlayerCoins(0);
    }

    engine::Prefs& prefs() { return tw.prefs(); }
    GameData& data() { return *content.gameData; }
    double coins() { return data().playerCoins(); }

    // A stored time `seconds` from the frozen now (negative: in the past).
    void storeTime(const char* key, double seconds) {
        // Counts from the fixed start time, not from the moved clock. After advanceClock(24 *
        // kHour), an end half a second ahead is therefore written as 24 * kHour + 0.5.
        prefs().setString(key, TestWorld::startTime().addSeconds(seconds).toText());
    }
    void awayFor(double seconds) { storeTime(Coin2XManager::kCurrentTimeKey, -seconds); }

    // Stored times and flags must be in place before this call, because the time away is worked
    // out as the game starts. Analytics gets its answer only once the scene is loaded.
    void launch() {
        registerGameScene(tw.world(), GameOptions{});
        ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
        analytics->answer(services::DependencyStatus::Available);
    }
    // Launch and let the resume step's routines run (the offer opens at 0.05 s, crates at
    // 0.25 s). Unless told otherwise the pieces stop paying, so every coin counted comes from
    // the economy under test.
    bool piecesPay = false;
    void launchAndSettle() {
        launch();
        settle();
    }
    // Kept apart from launch() so that a test can act before the offer opens. The pieces are
    // silenced before any time runs, as otherwise their own payments would mix into coins();
    // piecesPay must be set before this point.
    void settle() {
        if (!piecesPay)
            for (DragableUnit* piece : tw.scene().findComponents<DragableUnit>())
                piece->cancelInvokes();
        tw.run(0.3f);
    }
    // Rewarded videos: ready and paying by themselves, or ready and held until finishVideo.
    void videoReady() { adskit::videoReady(tw); }
    // Only marks the placement as ready. The video can then start, but nothing reports it as
    // finished until finishVideo does.
    void videoHeld() { tw.ads().vendor->ready[adskit::kRewardPlacement] = true; }
    void finishVideo() {
        tw.ads().vendor->finish(services::ShowResult::Finished);
        awaitReward();
    }
    // The facade pays a finished video a quarter of a second after it hears of it.
    void awaitReward() { tw.run(0.4f); }
    std::vector<std::string> openedUrls() {
        return tw.world().service<engine::Platform>().openedUrls();
    }
    // The clock moves between pause and resume, so the whole span counts as time away. Running the
    // world moves game time only; the wall clock stays where advanceClock left it.
    void pauseFor(double seconds) {
        tw.pause();
        tw.advanceClock(seconds);
        tw.resume();
        tw.run(0.3f);
    }

    GUIManager& gui() { return *GUIManager::Instance(); }
    ScreenId top() { return gui().CURRENTSCREENNAME(); }
    // Searches the canvas rather than the screen stack, so finding a panel does not mean that it
    // is open; top() tells that.
    Object* panel(ScreenId id) { return findPanel(tw.scene().find("Canvas"), id); }
    Object* windowChild(ScreenId id, const char* name) {
        return panel(id)->findChild("Window")->findChild(name);
    }
    void press(ScreenId id, const char* button) { tw.clickObject(windowChild(id, button)); }
    std::string text(ScreenId id, const char* name) {
        return windowChild(id, name)->getComponent<engine::Text>()->text;
    }
    MessagePanel* message() { return panel(ScreenId::MessagePanel)->getComponent<MessagePanel>(); }
    std::string messageTitle() { return message()->title_Text->text; }

    // Five is the number of free slots returningPlayer leaves. On a board filled in another way
    // the result is meaningless: a full board with no crate at all would also give 5.
    int crates() { return 5 - GridManager::instance->FREESLOTS(); }
    Coin2XManager& doubler() { return *Coin2XManager::instance; }
    // Compares whole event names and counts from the start of the game, so a test that expects 1
    // also proves that no earlier step sent the event.
    int count(const std::string& event) {
        int n = 0;
        for (const auto& e : analytics->events()) n += e == event;
        return n;
    }
};

// ---- time away ----------------------------------------------------------------------------------
struct AwayCase {
    const char* name;
    // No value means the key is never written, which differs from 0, a last-seen time equal to
    // now.
    std::optional<double> away;  // seconds since the last-seen time; none: never stored
    int crates;
    double paid;  // 0: no welcome-back offer
    const char* shown = "";
    const char* doubled = "";
};
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const AwayCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeAway : public ::testing::TestWithParam<AwayCase> {};

// Crates and coins follow separate rules. 25 s hold two whole intervals of 10 s, so two crates;
// 100 s hold ten, cut to the five free slots. Coins are offered only beyond 100 s and for at most
// three hours: 10,800 s at 10 a second is 108,000.
TEST_P(TimeAway, FillsFreeSlotsAndOffersCoinsPerSecondUpToThreeHours) {
    const AwayCase& c = GetParam();
    EconomyGame g;
    if (c.away) g.awayFor(*c.away);
    g.launchAndSettle();
    EXPECT_EQ(g.crates(), c.crates) << "crates for whole 10 s intervals, at most the free slots";
    if (c.paid == 0) {
        EXPECT_EQ(g.top(), ScreenId::MainMenu);
        EXPECT_EQ(g.coins(), 0);
        return;
    }
    ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
    // An empty text in the case means that the labels are not checked, only the payment.
    if (*c.shown) {
        EXPECT_EQ(g.text(ScreenId::WelcomeBack, "Text_Coins"), c.shown);
        EXPECT_EQ(g.text(ScreenId::WelcomeBack, "Text_DoubleCoins"), c.doubled);
    }
    // This button collects the plain amount; Button_Confirm is the one that asks for the doubling
    // video.
    g.press(ScreenId::WelcomeBack, "Button_Cancel");
    EXPECT_EQ(g.coins(), c.paid);
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    EXPECT_EQ(Coin2XManager::StoredTime(Coin2XManager::kCurrentTimeKey), TestWorld::startTime())
        << "the last-seen time is now again";
}

// The cases sit on both sides of each limit: 100 and 101 s around the first offer, five hours and
// more above the cap. Ten years without the cap would be 3,153,600,000 coins, more than a 32-bit
// int holds. Negative values put the last-seen time in the future, which counts as no time away.
INSTANTIATE_TEST_SUITE_P(Economy, TimeAway,
                         ::testing::Values(AwayCase{"NeverSeen", std::nullopt, 0, 0},
                                           AwayCase{"TwentyFiveSeconds", 25, 2, 0},
                                           AwayCase{"ExactlyOneHundredSeconds", 100, 5, 0},
                                           AwayCase{"OneHundredAndOneSeconds", 101, 5, 1010,
                                                    "YOU EARNED : 1.01K", "2.02K"},
                                           AwayCase{"TenMinutes", 600, 5, 6000},
                                           AwayCase{"FiveHours", 5 * kHour, 5, 108000,
                                                    "YOU EARNED : 108K", "216K"},
                                           AwayCase{"ThreeDays", 72 * kHour, 5, 108000},
                                           AwayCase{"TenYears", 10 * 365 * 24 * kHour, 5, 108000},
                                           AwayCase{"ClockBackMinutes", -600, 0, 0},
                                           AwayCase{"ClockBackDays", -3 * 24 * kHour, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Economy, TutorialPartOneOnlyFillsCratesButOffersNothing) {
    EconomyGame g;
    // Part one stays done, so only the flag of part two separates this game from one that would be
    // offered 72,000 coins.
    TutorialManager::setTUT_2_COMPLETE(false);
    g.awayFor(2 * kHour);
    g.launchAndSettle();
    EXPECT_EQ(g.crates(), 5);
    EXPECT_NE(g.top(), ScreenId::WelcomeBack);
}

TEST(Economy, AResumeAfterAPausePaysTheTimeAwayAgain) {
    EconomyGame g;
    g.launchAndSettle();
    ASSERT_EQ(g.top(), ScreenId::MainMenu);
    // Nothing was stored before the launch, so the offer that follows can come only from these 600
    // s.
    g.pauseFor(600);
    ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
    const double before = g.coins();
    g.press(ScreenId::WelcomeBack, "Button_Cancel");
    EXPECT_NEAR(g.coins() - before, 6000, 0.5) << "600 s at 10 a second";
}

TEST(Economy, APauseAndResumeBeforeTheOfferOpensKeepsItsTimeAway) {
    EconomyGame g;
    g.awayFor(5 * kHour);
    // launch() alone runs no time, so the pause below arrives before the offer opens at 0.05 s.
    // The clock does not move in between; a resume that measured from a freshly written last-seen
    // time would find no time away and lose the five hours.
    g.launch();
    // The window loses and regains focus right after the launch.
    g.tw.pause();
    g.tw.resume();
    g.settle();
    ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
    EXPECT_EQ(g.text(ScreenId::WelcomeBack, "Text_Coins"), "YOU EARNED : 108K");
    g.press(ScreenId::WelcomeBack, "Button_Cancel");
    EXPECT_EQ(g.coins(), 108000);
}

// The game dies with the five-hour offer open (a full board of six earners: 648,000), after the
// last-seen clock has moved on and been saved; the next launch, `later` seconds on, offers it
// again (with the new time away) and the one after it, following a kill right after the
// payment, offers nothing.
struct KilledOfferCase {
    const char* name;
    double later;
    bool doubled;  // paid by the doubling video instead of collected
    // The player's total after the payment, checked again in the third run to show that nothing
    // was paid on top.
    double paid;
    const char* shown;
};

class KilledWithTheOfferOpen : public ::testing::TestWithParam<KilledOfferCase> {};

TEST_P(KilledWithTheOfferOpen, OffersItAgainAtTheNextLaunchAndPaysItOnce) {
    const KilledOfferCase& c = GetParam();
    TempDir dir("killed_offer");
    // A killed game leaves the file as its last save wrote it; the game holds the file's lock,
    // so the next run reads a copy.
    int runs = 0;
    // Copies the file without flushing first, so whatever the game has not saved is lost, as it
    // would be in a kill. Each call returns a new name, run1.db and then run2.db.
    auto killed = [&](EconomyGame& g) {
        const auto next = dir.path / ("run" + std::to_string(++runs) + ".db");
        std::filesystem::copy_file(g.prefs().path(), next);
        return next;
    };
    std::filesystem::path file = dir.path / "run0.db";
    {
        // The braces end each game before the next one starts; the managers are reached through
        // static instances, so two games must not overlap.
        EconomyGame g;
        // The new file has to be open before returningPlayer writes, or the progress would go to
        // the preferences used before it.
        ASSERT_TRUE(g.prefs().open(file));
        g.returningPlayer();
        // No free slot, so no crate opens into an earner between the runs.
        for (SlotData* s : g.content.slots) {
            s->setUnit(g.content.units[0]);
            s->setType(SlotType::Unit);
        }
        g.awayFor(5 * kHour);
        g.launchAndSettle();
        ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
        ASSERT_EQ(g.text(ScreenId::WelcomeBack, "Text_Coins"), "YOU EARNED : 648K");
        // The clock and the game both move on by 5 s while the offer is open, so the doubler's
        // ticks store a newer last-seen time. The next launch can then no longer work out the five
        // hours from that time and needs the offer itself to have been kept.
        g.tw.advanceClock(5);
        g.tw.run(5);
        ASSERT_TRUE(g.prefs().flush());  // the autosave, with the last-seen time of now
        file = killed(g);
    }
    {
        EconomyGame g;
        ASSERT_TRUE(g.prefs().open(file));
        // A new game starts at the fixed start time again, so the 5 s of the first run are added
        // to continue from its end. With `later` at 0 there is no new time away at all, and the
        // offer can only be the kept one.
        g.tw.advanceClock(5 + c.later);
        g.launchAndSettle();
        ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
        EXPECT_EQ(g.text(ScreenId::WelcomeBack, "Text_Coins"), c.shown);
        if (c.doubled) {
            g.videoReady();
            g.press(ScreenId::WelcomeBack, "Button_Confirm");
            g.awaitReward();
        } else {
            g.press(ScreenId::WelcomeBack, "Button_Cancel");
        }
        EXPECT_EQ(g.coins(), c.paid);
        // No flush is asked for here: the payment and the end of the offer must already have
        // reached the file by themselves. If only one of them had, the last run would show a
        // second offer or the wrong total.
        file = killed(g);
    }
    EconomyGame g;
    ASSERT_TRUE(g.prefs().open(file));
    // The same clock as in the second run, so no new time away can produce an offer; one that
    // appeared would be the old one.
    g.tw.advanceClock(5 + c.later);
    g.launchAndSettle();
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    EXPECT_EQ(g.coins(), c.paid);
}

// Six earners make 60 coins a second, and 10,800 s of that is 648,000. Ten more minutes add 600 *
// 60 = 36,000, giving 684,000, so the new time is added to the kept offer although that one had
// reached its cap. The doubled case still shows the plain amount and pays 1,296,000.
INSTANTIATE_TEST_SUITE_P(
    Economy, KilledWithTheOfferOpen,
    ::testing::Values(KilledOfferCase{"CollectedAtOnce", 0, false, 648000, "YOU EARNED : 648K"},
                      KilledOfferCase{"DoubledAtOnce", 0, true, 1296000, "YOU EARNED : 648K"},
                      KilledOfferCase{"CollectedTenMinutesLater", 600, false, 684000,
                                      "YOU EARNED : 684K"}),
    [](const auto& info) { return std::string(info.param.name); });

// A doubler with time left when the player went away for two hours.
struct DoublerCase {
    const char* name;
    double leftAtPause;
    int multiplier;
    double paid;
};
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const DoublerCase& c, std::ostream* os) {
    *os << c.name;
}

class DoublerAtResume : public ::testing::TestWithParam<DoublerCase> {};

TEST_P(DoublerAtResume, SetsTheRateBeforeTheOfferIsCounted) {
    const DoublerCase& c = GetParam();
    EconomyGame g;
    g.awayFor(2 * kHour);
    // The time left is counted from the moment the player went away, two hours ago. One hour left
    // then is an end one hour in the past now; three hours left is an end one hour ahead.
    g.storeTime(Coin2XManager::kTargetTimeKey, c.leftAtPause - 2 * kHour);
    // The rate is left at 2, as it was when the player went away, so the launch itself has to
    // bring it down to 1 when the doubler has run out.
    g.data().setPlayerCoinsMultiplier(2);
    g.launchAndSettle();
    EXPECT_EQ(g.data().playerCoinsMultiplier(), c.multiplier);
    EXPECT_EQ(g.prefs().hasKey(Coin2XManager::kTargetTimeKey), c.multiplier == 2);
    g.press(ScreenId::WelcomeBack, "Button_Cancel");
    EXPECT_EQ(g.coins(), c.paid);
}

// Two hours at 10 a second is 72,000. A doubler that ended on the way gives nothing extra, not
// even for the hour it still ran; one that is still running doubles the whole amount.
INSTANTIATE_TEST_SUITE_P(Economy, DoublerAtResume,
                         ::testing::Values(DoublerCase{"EndedWhileAway", 1 * kHour, 1, 72000},
                                           DoublerCase{"RunsOn", 3 * kHour, 2, 144000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored times whose text no longer reads back count as missing.
TEST(Economy, UnreadableStoredTimesReadAsMissing) {
    EconomyGame g;
    g.data().setCurrentPlayerLevelIndex(4);
    // The same text goes under all four keys, so each of the readers has to cope with it in a
    // single launch.
    for (const char* key : {Coin2XManager::kCurrentTimeKey, Coin2XManager::kTargetTimeKey,
                            GiftBoxTimer::kGiftBoxTimeKey, StarterPackManager::kTimeKey})
        g.prefs().setString(key, "30/12/2026 09:15:00 PM");
    g.data().setPlayerCoinsMultiplier(2);
    g.launchAndSettle();
    EXPECT_EQ(g.crates(), 0) << "no time away";
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    EXPECT_EQ(g.doubler().remainingSeconds, 0);
    EXPECT_EQ(g.data().playerCoinsMultiplier(), 1) << "the doubler is idle";
    EXPECT_FALSE(g.prefs().hasKey(Coin2XManager::kTargetTimeKey));
    EXPECT_TRUE(GiftBoxTimer::instance->giftAvailable);
    auto* pack = StarterPackManager::instance.get();
    // Refreshed by hand so that the window is worked out from the unreadable key at this point.
    pack->UpdateStarterPack();
    EXPECT_NEAR(pack->remainingSeconds, 24 * kHour, 1) << "no window yet: a first one";
    EXPECT_EQ(g.prefs().getString(StarterPackManager::kTimeKey), "30/12/2026 09:15:00 PM")
        << "and nothing is stored for it";
}

TEST(Economy, AClockSetBackCannotStretchTheDoublerOrTheGift) {
    EconomyGame g;
    g.storeTime(Coin2XManager::kTargetTimeKey, 30 * 24 * kHour);
    g.storeTime(GiftBoxTimer::kGiftBoxTimeKey, 30 * 24 * kHour);
    g.launchAndSettle();
    // The end was stored 30 days ahead but is cut to the doubler's maximum of eight hours. The
    // stored text is corrected as well, so the next launch does not start from the far date again.
    EXPECT_LE(g.doubler().remainingSeconds, 8 * kHour);
    EXPECT_GE(g.doubler().remainingSeconds, 8 * kHour - 1) << "one tick ran since";
    EXPECT_EQ(Coin2XManager::StoredTime(Coin2XManager::kTargetTimeKey),
              TestWorld::startTime().addSeconds(8 * kHour))
        << "the stored end is pulled in";
    auto* gift = GiftBoxTimer::instance.get();
    EXPECT_EQ(gift->remaingSeconds, kHour);
    EXPECT_EQ(Coin2XManager::StoredTime(GiftBoxTimer::kGiftBoxTimeKey),
              TestWorld::startTime().addSeconds(kHour));
}

// ---- the doubler --------------------------------------------------------------------------------
TEST(Economy, DoublerTickShowsThenCountsDownAndEndsAnyDouble) {
    EconomyGame g;
    g.launchAndSettle();
    Coin2XManager& d = g.doubler();
    EXPECT_EQ(g.prefs().getString(Coin2XManager::kCurrentTimeKey), TestWorld::startTime().toText())
        << "the first tick runs at once";

    // Display before the decrement.
    d.remainingSeconds = 10;
    // One tick: the label shows the 10 it started with, and only then is a second taken off, which
    // leaves 9. The bar is the share of the full eight hours, 10 / 28,800.
    g.tw.run(1.0f);
    EXPECT_EQ(d.timeText->text, "00:00:10");
    EXPECT_FLOAT_EQ(d.timeBar->fillAmount(), static_cast<float>(10 / (8 * kHour)));
    EXPECT_DOUBLE_EQ(d.remainingSeconds, 9);

    // Something else doubles coins while the doubler is idle: the next tick undoes it.
    d.remainingSeconds = 0;
    // Runs a tick at zero first, so the doubler is already idle when the rate is changed from
    // outside. The tick after goes by remainingSeconds alone: it removes the stored end too, even
    // though that lies 100 s ahead.
    g.tw.run(1.0f);
    g.data().setPlayerCoinsMultiplier(2);
    g.storeTime(Coin2XManager::kTargetTimeKey, 100);
    g.tw.run(1.0f);
    EXPECT_EQ(g.data().playerCoinsMultiplier(), 1);
    EXPECT_FALSE(g.prefs().hasKey(Coin2XManager::kTargetTimeKey));

    // 0.4 s left: shows 00:00:00, goes to -0.6, and the tick after ends the double.
    d.remainingSeconds = 0.4;
    g.data().setPlayerCoinsMultiplier(2);
    // The end is checked against the value before the subtraction. At 0.4 the doubler still counts
    // as running, drops to -0.6 and keeps the rate at 2 until the next tick finds it below zero.
    g.tw.run(1.0f);
    EXPECT_EQ(d.timeText->text, "00:00:00");
    EXPECT_NEAR(d.remainingSeconds, -0.6, 1e-9);
    EXPECT_EQ(g.data().playerCoinsMultiplier(), 2);
    g.tw.run(1.0f);
    EXPECT_EQ(g.data().playerCoinsMultiplier(), 1);
    EXPECT_EQ(d.timeBar->fillAmount(), 0);
}

struct DoubleCoinsCase {
    const char* name;
    double left;  // seconds on the doubler
    bool video;
    // Zero stands for a refusal, in which case the time on the doubler must stay as it was and no
    // earning event is sent.
    double leftAfter;  // 0: unchanged
    const char* message;
};
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const DoubleCoinsCase& c, std::ostream* os) {
    *os << c.name;
}

class DoubleCoins : public ::testing::TestWithParam<DoubleCoinsCase> {};

TEST_P(DoubleCoins, AddsTwoHoursUpToEight) {
    const DoubleCoinsCase& c = GetParam();
    EconomyGame g;
    g.storeTime(Coin2XManager::kTargetTimeKey, c.left);
    g.launchAndSettle();
    if (c.video) g.videoReady();
    g.gui().OpenScreenExplicitly(ScreenId::DoubleCoin);
    g.press(ScreenId::DoubleCoin, "Button_WatchVideo");
    g.awaitReward();
    const double expected = c.leftAfter > 0 ? c.leftAfter : c.left;
    // The allowance of 2 s covers the ticks that run while the scene settles and the reward is
    // awaited.
    EXPECT_NEAR(g.doubler().remainingSeconds, expected, 2);
    EXPECT_EQ(g.data().playerCoinsMultiplier(), 2);
    EXPECT_EQ(g.count("CoinDoublerEarned"), c.leftAfter > 0 ? 1 : 0);
    if (*c.message) {
        EXPECT_EQ(g.top(), ScreenId::MessagePanel);
        EXPECT_EQ(g.messageTitle(), c.message);
        EXPECT_EQ(g.count("VideoNotAvailableCoinDoubler"), 1);
    } else {
        EXPECT_EQ(g.top(), ScreenId::DoubleCoin);
    }
}

// 5:59 plus two hours is 7:59 and fits under eight, so it is added in full. 6:01 would reach 8:01,
// and then nothing is added, not even the part that would fit; the player stays on the screen
// without a message. The last case has room for more time but no video.
INSTANTIATE_TEST_SUITE_P(
    Economy, DoubleCoins,
    ::testing::Values(DoubleCoinsCase{"FiveHoursFiftyNineLeft", 5 * kHour + 59 * 60, true,
                                      7 * kHour + 59 * 60, ""},
                      DoubleCoinsCase{"SixHoursOneLeft", 6 * kHour + 60, true, 0, ""},
                      DoubleCoinsCase{"NoVideo", 3 * kHour, false, 0, "VIDEO NOT AVAILABLE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Economy, AClockSetBackDuringTheDoublerVideoStillStopsAtTheFullBar) {
    EconomyGame g;
    g.storeTime(Coin2XManager::kTargetTimeKey, 5 * kHour + 59 * 60);
    g.launchAndSettle();
    g.videoHeld();
    g.doubler().DoubleCoins();
    // The check for room passed at 5:59 left. With the clock an hour back, the same stored end is
    // 6:59 away, and two more hours would make 8:59, so the limit has to be applied again when the
    // reward arrives.
    g.tw.advanceClock(-kHour);
    g.finishVideo();
    EXPECT_NEAR(g.doubler().remainingSeconds, 8 * kHour, 1);
    // Compared with the moved clock, not with the start time, because the new end is counted from
    // now.
    EXPECT_EQ(Coin2XManager::StoredTime(Coin2XManager::kTargetTimeKey),
              engine::WallClock::now().addSeconds(8 * kHour));
}

// ---- the welcome-back offer pays once -----------------------------------------------------------

class WelcomeBack : public ::testing::Test {
  protected:
    EconomyGame g;
    // 101 s is just past the 100 s that offer nothing, so each test starts with the offer open and
    // no coins.
    void SetUp() override {
        g.awayFor(101);  // an offer of 1,010
        g.launchAndSettle();
        ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
    }
    void confirm() { g.press(ScreenId::WelcomeBack, "Button_Confirm"); }
    void collect() { g.press(ScreenId::WelcomeBack, "Button_Cancel"); }
};

TEST_F(WelcomeBack, CollectPaysOnceAndClosesWhateverIsTappedNext) {
    collect();
    EXPECT_EQ(g.coins(), 1010);
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    // A second tap reaching the offer (it is open again above the menu).
    g.gui().OpenScreenExplicitly(ScreenId::WelcomeBack);
    // A video is made available on purpose: that nothing is shown or paid afterwards is then due
    // to the offer being used up, not to a missing video.
    g.videoReady();
    confirm();
    g.awaitReward();
    EXPECT_EQ(g.top(), ScreenId::MainMenu) << "an offer already paid only closes";
    EXPECT_EQ(adskit::videoShows(g.tw), 0u);
    EXPECT_EQ(g.coins(), 1010);
    EXPECT_EQ(g.count("DoubleRewardEarned"), 0);
}

TEST_F(WelcomeBack, DoublingByVideoPaysTwiceTheOfferOnceAndSaysDoubled) {
    g.videoReady();
    confirm();
    g.awaitReward();
    EXPECT_EQ(g.coins(), 2020);
    EXPECT_EQ(g.top(), ScreenId::MessagePanel);
    EXPECT_EQ(g.messageTitle(), "DOUBLED");
    EXPECT_EQ(g.message()->message_Text->text, "Ammount Earned : 2.02K");
    // Main menu and message. Had the offer stayed open beneath, the stack would hold three.
    EXPECT_EQ(g.gui().navPanel.size(), 2u) << "the offer itself was closed";
    g.gui().Back();
    // The offer is opened twice more, once for each button, since either way of being paid must
    // block both.
    g.gui().OpenScreenExplicitly(ScreenId::WelcomeBack);
    confirm();
    g.awaitReward();
    g.gui().OpenScreenExplicitly(ScreenId::WelcomeBack);
    collect();
    EXPECT_EQ(g.coins(), 2020);
    EXPECT_EQ(g.count("DoubleRewardEarned"), 1);
}

// ---- the earnings screen of the bottom bar ------------------------------------------------------

TEST_F(WelcomeBack, TheEarningsScreenShowsWhatTheLastOnePaidEachWay) {
    // The step lets the screen refresh its texts before one is read. Going back each time leaves
    // the stack as it was, so the open offer below is not disturbed.
    auto earnings = [&](const char* name) {
        g.gui().OpenScreenExplicitly(ScreenId::EarningOnStart);
        g.tw.step();
        std::string shown = g.text(ScreenId::EarningOnStart, name);
        g.gui().Back();
        return shown;
    };
    // An offer that is open but not yet collected does not count as paid.
    EXPECT_EQ(earnings("Text_LastWelcomeBack"), "NO WELCOME BACK PAID YET");
    EXPECT_EQ(earnings("Text_PerSecond"), "10 COINS / SEC");
    EXPECT_EQ(earnings("Text_Doubler"), "THE 2X DOUBLER IS OFF");
    ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
    collect();
    EXPECT_EQ(earnings("Text_LastWelcomeBack"), "LAST WELCOME BACK PAID\n1.01K COINS");

    // The next one, doubled by its video, replaces it.
    g.pauseFor(200);
    ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
    g.videoReady();
    confirm();
    g.awaitReward();
    g.gui().Back();  // the "doubled" message
    // The second offer is 200 s at 10 a second, doubled to 4,000. The total keeps the first 1,010,
    // while the earnings screen names only the last payment.
    EXPECT_EQ(g.coins(), 1010 + 4000);
    EXPECT_EQ(earnings("Text_LastWelcomeBack"), "LAST WELCOME BACK PAID\n4K COINS");
}

TEST(Economy, TheEarningsScreenShowsTheDoubledRateAndTheDoublersTimeLeft) {
    EconomyGame g;
    g.storeTime(Coin2XManager::kTargetTimeKey, 3 * kHour);
    g.launchAndSettle();
    g.gui().OpenScreenExplicitly(ScreenId::EarningOnStart);
    g.tw.step();
    EXPECT_EQ(g.text(ScreenId::EarningOnStart, "Text_PerSecond"), "20 COINS / SEC");
    const std::string doubler = g.text(ScreenId::EarningOnStart, "Text_Doubler");
    // rfind with position 0 tests for a prefix. The last digit is left open because the countdown
    // has already ticked while the scene settled.
    EXPECT_EQ(doubler.rfind("DOUBLED FOR 02:59:5", 0), 0u) << doubler;
    g.tw.run(2.0f);
    EXPECT_NE(g.text(ScreenId::EarningOnStart, "Text_Doubler"), doubler) << "it counts down";
}

TEST_F(WelcomeBack, DoublingWithoutVideoKeepsTheOfferWaitingBeneathTheMessage) {
    confirm();
    EXPECT_EQ(g.top(), ScreenId::MessagePanel);
    EXPECT_EQ(g.messageTitle(), "VIDEO NOT AVAILABLE");
    EXPECT_EQ(g.count("VideoNotAvailableDoubleReward"), 1);
    EXPECT_EQ(g.coins(), 0);
    // Closes the message with its own button, as a player would, which must uncover the offer
    // rather than close it as well.
    g.tw.clickObject(g.message()->defaultButton.get());
    ASSERT_EQ(g.top(), ScreenId::WelcomeBack);
    g.videoReady();
    confirm();
    g.awaitReward();
    EXPECT_EQ(g.coins(), 2020);
}

TEST_F(WelcomeBack, CollectWhileTheVideoPlaysPaysOnceAndTheLateRewardClosesNothing) {
    g.videoHeld();
    confirm();
    // The second tap must not start a payment of its own, and collecting meanwhile settles the
    // offer. Finishing the video twice below then finds nothing left to pay.
    confirm();  // tapped twice while the video starts
    collect();
    EXPECT_EQ(g.coins(), 1010);
    g.gui().OpenScreenExplicitly(ScreenId::Settings);
    g.finishVideo();
    g.finishVideo();
    EXPECT_EQ(g.coins(), 1010);
    EXPECT_EQ(g.top(), ScreenId::Settings) << "a late reward closes no other screen";
    EXPECT_EQ(g.count("DoubleRewardEarned"), 0);
}

TEST_F(WelcomeBack, AVideoEndingUnderAnotherScreenPaysButLeavesThatScreen) {
    // Unlike the test above, nothing is collected before the video ends, so the reward is still
    // due. It pays 2,020 and puts its message over Settings; going back once must show Settings
    // again.
    g.videoHeld();
    confirm();
    g.gui().OpenScreenExplicitly(ScreenId::Settings);
    g.finishVideo();
    EXPECT_EQ(g.coins(), 2020);
    EXPECT_EQ(g.top(), ScreenId::MessagePanel);
    g.gui().Back();
    EXPECT_EQ(g.top(), ScreenId::Settings);
}

// ---- gift box -----------------------------------------------------------------------------------
TEST(Economy, GiftBoxLabelAndReadiness) {
    EconomyGame g;
    g.data().setCurrentPlayerLevelIndex(4);  // level 5
    g.launchAndSettle();
    GiftBoxTimer& gift = *GiftBoxTimer::instance;
    StoreChangeIcon& icon = *StoreChangeIcon::Instance;
    EXPECT_TRUE(gift.giftAvailable) << "a new game's gift is ready";
    EXPECT_EQ(gift.giftBoxText->text, "FREE");
    EXPECT_TRUE(icon.storeItemStatus()) << "the badge is raised";
    EXPECT_TRUE(icon.storeChangeIcon->activeSelf());

    // Starts the hour again and asks for a single notification, the one for the gift.
    gift.ResetTimer();
    EXPECT_FALSE(gift.giftAvailable);
    EXPECT_EQ(g.tw.notifications().requestedIds(), std::vector<int>{23});
    std::vector<std::string> labels;
    // Samples the label once a second. The label takes turns between FREE and the time left, so
    // the test counts how often each appears and looks for one known time anywhere in the list,
    // without fixing the order.
    for (int i = 0; i < 15; ++i) {
        g.tw.run(1.0f);
        labels.push_back(gift.giftBoxText->text);
    }
    int free = 0;
    for (const auto& l : labels) free += l == "FREE";
    EXPECT_EQ(free, 9) << "within 15 s: FREE for 9, the time left for 6";
    EXPECT_NE(std::find(labels.begin(), labels.end(), "00:59:50"), labels.end());

    // Time scale 0: the countdown stands still; the next check corrects it.
    const double before = gift.remaingSeconds;
    engine::Time::setTimeScale(0);
    // Five seconds pass here without moving the countdown, which shows that it follows scaled
    // time.
    g.tw.run(5.0f);
    EXPECT_EQ(gift.remaingSeconds, before);
    engine::Time::setTimeScale(1);

    // Away for more than an hour: ready at once on resume, and the badge is raised again.
    icon.ShowStoreChangeIcon(false);
    // One second more than the hour the gift takes. The badge was lowered just before, so finding
    // it raised proves that the resume did it and not the launch.
    g.pauseFor(kHour + 1);
    EXPECT_TRUE(gift.giftAvailable);
    EXPECT_TRUE(icon.storeItemStatus());
    g.tw.run(1.0f);
    EXPECT_EQ(gift.giftBoxText->text, "FREE");
}

// ---- starter pack -------------------------------------------------------------------------------

TEST(Economy, StarterPackWindowCountsDownRenewsAndFreezesWhenBought) {
    EconomyGame g;
    g.launchAndSettle();
    StarterPackManager& pack = *StarterPackManager::instance;
    Object* button = pack.starterPackButton.get();
    button->setActive(true);  // the shop shows it
    // The end time is saved first because the update reads it back to set the countdown; one step
    // later the 24 hours show as 23:59:59.
    pack.SaveStarterPackEndTime();
    pack.UpdateStarterPack();
    g.tw.step();
    EXPECT_EQ(pack.timeText->text, "23:59:59");
    EXPECT_EQ(pack.timeText2->text, "23:59:59");

    // Ends while the game runs: the button hides; the next refresh renews two hours.
    pack.remainingSeconds = 0.01;
    g.tw.step();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(pack.starterPackAvailable);
    // Ending the countdown by hand did not change the stored end, which still lay a day ahead. The
    // clock has to pass it before a refresh gives the renewed two hours.
    g.tw.advanceClock(24 * kHour);
    pack.UpdateStarterPack();
    g.tw.step();
    EXPECT_EQ(pack.timeText->text, "01:59:59");

    // A stored end under a second away counts as ended.
    g.storeTime(StarterPackManager::kTimeKey, 24 * kHour + 0.5);
    // The clock stands 24 hours past the start time, so the end just stored is half a second away.
    // The full 7,200 s are read before any step has taken time off.
    pack.UpdateStarterPack();
    EXPECT_EQ(pack.remainingSeconds, 7200);

    StarterPackManager::setStarterPackBought(true);
    const std::string frozen = pack.timeText->text;
    // Once the pack is bought, both the label and the number behind it must stand still while time
    // runs.
    g.tw.run(3.0f);
    EXPECT_EQ(pack.timeText->text, frozen);
    EXPECT_EQ(pack.remainingSeconds, 7200);
}

// ---- coin labels and pop-ups --------------------------------------------------------------------

TEST(Economy, CoinLabelsShowTotalsAndPerSecondGreenWhileDoubled) {
    EconomyGame g;
    g.data().setPlayerCoins(1500);
    g.launchAndSettle();
    Object* canvas = g.tw.scene().find("Canvas");
    auto label = [&](const char* name) {
        return findPanel(canvas, ScreenId::MainMenu)
            ->find(std::string("CoinsDisplay/") + name)
            ->getComponent<engine::Text>();
    };
    EXPECT_EQ(label(kTotalCoinsName)->text, "1.50K");
    EXPECT_EQ(label(kCoinPerSecName)->text, "10");
    EXPECT_EQ(label(kCoinPerSecName)->color, PlayerCoinsDisplay::kNormal);
    g.data().setPlayerCoinsMultiplier(2);
    // A single step is enough for the label to follow. A longer run would let the idle doubler's
    // own tick set the rate back to 1.
    g.tw.step();
    EXPECT_EQ(label(kCoinPerSecName)->text, "20");
    EXPECT_EQ(label(kCoinPerSecName)->color, PlayerCoinsDisplay::kDoubled);
    g.data().setPlayerCoinsMultiplier(1);
    g.tw.step();
    EXPECT_EQ(label(kCoinPerSecName)->color, PlayerCoinsDisplay::kNormal);
}

TEST(Economy, CoinPopUpRisesByTheCellWidthAndRestartsWhenShownAgain) {
    EconomyGame g;
    // Has to be set before settling, which would otherwise cancel the payments that make the
    // pop-up appear.
    g.piecesPay = true;
    g.launchAndSettle();
    auto* piece = g.tw.scene().findComponents<DragableUnit>().front();
    CoinPopUp& popUp = *piece->coinPopUp;
    // The rise is laid out for a cell 200 wide and scales with it: a cell of 100 gives 0.5, and
    // the pop-up would go from -25 to 10.
    const float s = CustomGridLayout::CURRENT_BOXSIZE().x / 200;
    ASSERT_GT(s, 0);
    g.tw.run(2.5f);  // the first payments
    ASSERT_TRUE(popUp.object()->activeSelf());
    EXPECT_EQ(popUp.coinText->text, "10");
    EXPECT_EQ(popUp.positionTween->from, (engine::Vec3{0, -50 * s, 0}));
    EXPECT_EQ(popUp.positionTween->to, (engine::Vec3{0, 20 * s, 0}));

    g.tw.run(0.3f);
    // The rise must be under way first, or finding it at 0 after the next call would prove
    // nothing.
    ASSERT_GT(popUp.positionTween->factor(), 0);
    popUp.SetObjectActive(true);
    EXPECT_EQ(popUp.positionTween->factor(), 0) << "showing again restarts the rise";
    EXPECT_EQ(popUp.alphaTween->factor(), 0);
    popUp.SetObjectActive(false);
    EXPECT_FALSE(popUp.object()->activeSelf());
}

// ---- settings and rating ------------------------------------------------------------------------

TEST(Economy, SettingsStoreTheirKeysAndReachThePlayers) {
    EconomyGame g;
    g.launchAndSettle();
    SettingsManager& s = *SettingsManager::instance;
    auto& p = g.prefs();
    // The default of -1 tells a missing key from a stored 0, so this shows that the first launch
    // wrote the setting.
    EXPECT_EQ(p.getInt("LOCALNOTIFICATION", -1), 1);
    EXPECT_EQ(p.getInt("SetLocalNotificationOnStart", -1), 1);
    EXPECT_TRUE(s.localNotificationToggle->isOn());
    g.gui().OpenScreenExplicitly(ScreenId::Settings);

    // The ON button is the one shown while sound is on, so pressing it mutes. Muting stores 1, and
    // turning sound on again removes the key instead of storing 0.
    g.press(ScreenId::Settings, "soundON_Button");
    EXPECT_EQ(p.getInt("SOUNDMUTE", -1), 1);
    EXPECT_TRUE(s.soundOFF_Button->activeSelf());
    EXPECT_FALSE(s.soundON_Button->activeSelf());
    EXPECT_TRUE(SFXManager::instance->coinPopAudioSource->mute());
    g.press(ScreenId::Settings, "soundOFF_Button");
    EXPECT_FALSE(p.hasKey("SOUNDMUTE"));
    EXPECT_FALSE(SFXManager::instance->coinPopAudioSource->mute());

    g.press(ScreenId::Settings, "musicON_Button");
    EXPECT_EQ(p.getInt("MUSICMUTE", -1), 1);
    EXPECT_TRUE(MusicManager::instance->audioSource->mute());

    g.press(ScreenId::Settings, "vibrationON_Button");
    // Vibration is stored the other way round from the mutes: 0 means off.
    EXPECT_EQ(p.getInt("VIBRATION", -1), 0);
    EXPECT_TRUE(s.vibrationOFF_Button->activeSelf());

    // A reference to the live list, so later presses show up in it. Turning notifications off
    // cancels three ids, and the size check below shows that turning them on adds none.
    auto& cancelled = g.tw.notifications().cancelled;
    g.press(ScreenId::Settings, "Toggle_Notifications");
    EXPECT_EQ(p.getInt("LOCALNOTIFICATION", -1), 0);
    EXPECT_EQ(cancelled, (std::vector<int>{20, 21, 22}));
    g.press(ScreenId::Settings, "Toggle_Notifications");
    EXPECT_EQ(p.getInt("LOCALNOTIFICATION", -1), 1);
    EXPECT_EQ(cancelled.size(), 3u) << "turning on cancels nothing";

    for (const char* social : {"Button_Facebook", "Button_Twitter", "Button_Instagram"})
        g.press(ScreenId::Settings, social);
    EXPECT_EQ(g.openedUrls().size(), 3u);
    for (const auto& url : g.openedUrls()) EXPECT_EQ(url, AdsControl::Instance()->storePageUrl());
}

TEST(Economy, StoredMuteReachesThePlayersAtStartAndTheItemInformationSource) {
    EconomyGame g;
    // Stored before the launch, so the mute must be applied from the preferences at start, with no
    // button pressed.
    g.prefs().setInt("SOUNDMUTE", 1);
    g.launchAndSettle();
    Object* info = g.tw.scene().find("Canvas")->findChild(kItemInformationName);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->getComponent<engine::SoundSource>()->mute())
        << "the item information's own sound is muted with the effects";
}

TEST(Economy, RateButtonOpensTheStorePageAndRemembersIt) {
    EconomyGame g;
    g.launchAndSettle();
    g.gui().OpenScreenExplicitly(ScreenId::RateUs);
    g.press(ScreenId::RateUs, "Button_Rate");
    EXPECT_EQ(g.openedUrls(), (std::vector<std::string>{AdsControl::Instance()->storePageUrl()}));
    EXPECT_NE(g.openedUrls().front().find("/store/apps/details?id="), std::string::npos);
    EXPECT_EQ(g.prefs().getInt("RateGame", -1), 1);
}

// ---- item information ---------------------------------------------------------------------------

TEST(Economy, ItemInformationShowsThePriceFromThreeBelowTheHighestUnit) {
    EconomyGame g;
    g.data().setHighestUnitUnlocked(10);
    g.launchAndSettle();
    Object* info = g.tw.scene().find("Canvas")->findChild(kItemInformationName);
    auto* script = info->getComponent<Script_ItemInfo>();
    // With 10 as the highest unit, 7 is three below and shows its price, while 8 is one too close
    // and reads LOCKED.
    for (int id : {7, 8}) {
        SCOPED_TRACE(id);
        Unit* unit = g.content.units[static_cast<size_t>(id)];
        g.gui().ShowItemInformation(unit, 0);
        EXPECT_TRUE(info->activeSelf());
        EXPECT_EQ(script->text_label_itemName->text, unit->name);
        EXPECT_EQ(script->text_label_storePrice->text,
                  id == 7 ? NumberText::ToShortHandString(unit->price()) : "LOCKED");
        // Hidden on each turn, so the check that the information is active says something for the
        // second unit too.
        g.gui().HideItemInformation();
    }
}

TEST(Economy, HoldingAUnitShowsItsInformationWithItsSound) {
    EconomyGame g;
    g.launchAndSettle();
    Object* info = g.tw.scene().find("Canvas")->findChild(kItemInformationName);
    Object* piece = g.tw.scene().findComponents<DragableUnit>().front()->object();
    const auto centre = engine::worldRect(*piece).center();
    // Press and release are separate calls so that the finger stays down for 0.38 s in between,
    // long enough to open the information. Letting go closes it.
    g.tw.press(centre);
    g.tw.run(0.38f);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_TRUE(info->getComponent<engine::SoundSource>()->isPlaying());
    EXPECT_EQ(info->getComponent<Script_ItemInfo>()->text_label_coinsPerSecond->text, "10");
    g.tw.release(centre);
    EXPECT_FALSE(info->activeSelf());
}

TEST(Economy, ContentRefusesHoursThatAreNotAboveZero) {
    for (
        const char* bad :
        {R"({"coinDoubler": {"maxHours": 0, "startRewardMaxHours": 3}, "starterPack": {"hoursToShowFor": 24}})",
         R"({"coinDoubler": {"maxHours": 8, "startRewardMaxHours": -1}, "starterPack": {"hoursToShowFor": 24}})"}) {
        SCOPED_TRACE(bad);
        // Each text breaks one value only, a zero in the first and a negative in the second, so
        // the refusal can be traced to that value.
        EXPECT_THROW(parseEconomyContent(nlohmann::json::parse(bad)), engine::AssetError);
    }
    // The tests above write these limits as plain numbers: eight hours for a full bar, three for
    // the 108,000 offer, 24 for the first starter-pack window. A change in the content shows up
    // here as well.
    const EconomyContent& c = loadEconomyContent();
    EXPECT_EQ(c.maxHours, 8);
    EXPECT_EQ(c.startRewardMaxHours, 3);
    EXPECT_EQ(c.hoursToShowFor, 24);
}

}  // namespace
