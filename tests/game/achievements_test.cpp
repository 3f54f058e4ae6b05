/*
 * Plays the achievements through from counter to payout: events raise stored counters, met tiers
 * are announced in a notice and counted on the main menu badge, and a claim pays coins and
 * rebuilds the list. The fixture owns the sets, loads a scene with the managers that take part and
 * gives shortcuts to screens, rows and sounds. Sets must be added before the load, while counters
 * are mostly changed after it. The last tests leave the fixture aside and check the shipped
 * achievements document and the errors for broken copies of it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/AdsControl.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/effect_looks.h"
#include "game/scene/effects_scene.h"
#include "game/scene/screens_scene.h"
#include "game/screens/AchievementSet.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/CoinFlight.h"
#include "game/screens/GUIManager.h"
#include "game/screens/SFXManager.h"
#include "game/screens/Script_AchievementUnlocked.h"
#include "game/support/ads_kit.h"
#include "support/test_world.h"

using namespace engine;
using namespace Corvantis;

namespace {

// The game's screens and achievements on a bare canvas, with the managers the achievements
// call: data, levels 1 to 10, an empty board, effects and the ad facade. The sets are the
// test's own.
class Game {
  public:
    Game() {
        // Static state that would leak from one test into the next, so the destructor clears it
        // too.
        DragableUnit::itemDragedPerSecondReward = 0;
        data.setName("AchTest");
    }
    ~Game() { DragableUnit::itemDragedPerSecondReward = 0; }

    // A set of the type with one tier per target; tier names are "<set>-<tier number>".
    AchievementSet* addSet(AchievementType type, std::vector<float> targets, float reward = 10) {
        // tiers and sets own the objects, and the set refers to its tiers by plain pointer. Those
        // pointers survive the moves, since only the unique_ptr moves and not the tier.
        auto set = std::make_unique<AchievementSet>();
        set->name = "S" + std::to_string(sets.size());
        set->TYPE = type;
        for (size_t i = 0; i < targets.size(); ++i) {
            auto tier = std::make_unique<Achievement>();
            tier->setName(set->name + "_" + std::to_string(i));
            tier->ID = static_cast<float>(sets.size() * 10 + i + 1);
            tier->TYPE = type;
            tier->NAME = set->name + "-" + std::to_string(i + 1);
            tier->TARGET = targets[i];
            // Rewards rise with the tier: the default of 10 gives 10, 20 and 30, each still to be
            // multiplied by the coins per second when a row is built.
            tier->REWARD = reward * static_cast<float>(i + 1);
            set->ACHIEVEMENTS.push_back(tier.get());
            tiers.push_back(std::move(tier));
        }
        sets.push_back(std::move(set));
        return sets.back().get();
    }
    // One set per type in type order, with targets far from the counters' defaults.
    void sevenSets() {
        // The position of a set equals the number of its type, so g.sets[3] is the MERGE set
        // throughout the tests below.
        for (int t = 0; t < kAchievementTypeCount; ++t)
            addSet(static_cast<AchievementType>(t), {100, 200, 300});
    }

    void load(int level = 2) {
        // Applied before the scene loads, so the managers already see the chosen level when they
        // start.
        setLevel(level);
        tw.load([this](Scene& s) {
            Object* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            buildScreens(canvas);
            s.createObject("AdsControl")->addComponent<AdsControl>();
            s.createObject("DataProvider")->addComponent<DataProvider>()->gameData = &data;
            auto* levels = s.createObject("LevelManager")->addComponent<LevelManager>();
            for (int n = 1; n <= 10; ++n) levels->playerLevels.push_back({n, 10 * n});
            s.createObject("GridManager")->addComponent<GridManager>();
            Object* effects = s.createObject("SFXManager");
            effects->addComponent<SoundSource>();
            effects->addComponent<SFXManager>()->soundClips = makeSoundClips();
            buildAchievements(s, canvas);
            dressEffects(s, canvas);
            auto* m = s.find(kAchievementsManagerName)->getComponent<AchievementsManager>();
            // The test's sets take the place of those the builder installed. Sets added after this
            // point are unknown to the manager.
            m->achievementSets.clear();
            for (auto& set : sets) m->achievementSets.push_back(set.get());
        });
    }
    bool coinsFlying() const {
        // Without a coin flight object in the scene the answer is simply false.
        CoinFlight* f = CoinFlight::instance.get();
        return f && f->isFlying();
    }

    // Levels count from 1 and the stored index from 0, so level 2 is stored as 1.
    void setLevel(int level) { data.setCurrentPlayerLevelIndex(level - 1); }
    // Coins per second of the board: what a held piece earns counts, so no board is needed.
    void setCoinsPerSec(float cps) { DragableUnit::itemDragedPerSecondReward = cps; }

    AchievementsManager* manager() { return AchievementsManager::instance.get(); }
    GUIManager* gui() { return GUIManager::Instance(); }
    Object* canvas() { return tw.scene().find("Canvas"); }
    Object* panel(ScreenId id) { return findPanel(canvas(), id); }
    ScreenId top() { return gui()->CURRENTSCREENNAME(); }
    int screensOnStack(ScreenId id) {
        // Counts every entry of the navigation stack, so a notice pushed twice shows up as 2 even
        // though only one is on top.
        int n = 0;
        for (auto& h : gui()->navPanel)
            if (h && h->getComponent<Screen>()->screenName == id) ++n;
        return n;
    }
    std::string noticeName() {
        return panel(ScreenId::AchievementUnlocked)
            ->getComponent<Script_AchievementUnlocked>()
            ->text_label_achievementName->text;
    }
    Object* button() { return manager()->achievementsButton.get(); }
    Object* badge() { return button()->child(0); }
    std::string badgeText() { return badge()->child(0)->getComponent<Text>()->text; }

    // The list screen open and its rows built.
    void openList() {
        gui()->OpenScreenExplicitly(ScreenId::Achievements);
        // Long enough for the first build, whose rows appear about half a second after the start,
        // to have finished.
        tw.run(0.6f);
    }
    Button* rewardButton(size_t row) {
        // Looks the row up on each call, because a rebuild replaces the rows and a pointer kept
        // across a step would dangle. The list must have been built.
        return manager()->gridRoot->child(row)->find("Button_Reward")->getComponent<Button>();
    }
    size_t claimSounds() {
        // Recorded plays are matched by the clip's name. The count runs from the last clear of the
        // recording, or from the start if there was none.
        return Audio::recording()->playCount(
            makeSoundClips()[static_cast<size_t>(kAchievementClaimedClip)]->name);
    }

    TestWorld tw;
    GameData data;
    std::vector<std::unique_ptr<Achievement>> tiers;
    std::vector<std::unique_ptr<AchievementSet>> sets;
};

// One past the last type, so it names none of them. Passed to IncrementAchievementEvent it raises
// no counter but still starts the pass that announces and counts, which several tests use on
// purpose.
AchievementType badType() {
    return static_cast<AchievementType>(kAchievementTypeCount);
}

}  // namespace

// ---- counters ----------------------------------------------------------------------------------

TEST(AchievementCounters, SevenKeysWithTheirDefaultsWrittenOnFirstReadAndOneStepPerEvent) {
    struct Case {
        AchievementType type;
        const char* key;
        int def;
        int (*get)();
    };
    const Case cases[] = {
        {AchievementType::UNLOCK, "ACH_DATA_ITEMSUNLOCKED", 1,
         &AchievementsManager::ACH_DATA_ITEMSUNLOCKED},
        {AchievementType::REACH, "ACH_DATA_LEVELREACHED", 1,
         &AchievementsManager::ACH_DATA_LEVELREACHED},
        {AchievementType::BUY, "ACH_DATA_ITEMSBOUGHT", 0,
         &AchievementsManager::ACH_DATA_ITEMSBOUGHT},
        {AchievementType::MERGE, "ACH_DATA_MERGES", 0, &AchievementsManager::ACH_DATA_MERGES},
        {AchievementType::TAP, "ACH_DATA_TAPS", 0, &AchievementsManager::ACH_DATA_TAPS},
        {AchievementType::OPENCRATE, "ACH_DATA_CRATESOPENED", 0,
         &AchievementsManager::ACH_DATA_CRATESOPENED},
        {AchievementType::OPENMYSTERY, "ACH_DATA_MYSTERIESOPENED", 0,
         &AchievementsManager::ACH_DATA_MYSTERIESOPENED},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kAchievementTypeCount));
    Game g;
    g.sevenSets();
    g.load();
    Prefs& prefs = g.tw.prefs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The entry's distance from the start of the table is its index, so the table must stay in
        // the order of the type numbers.
        EXPECT_EQ(static_cast<int>(c.type), &c - cases) << "types keep their numbers";
        EXPECT_EQ(AchievementsManager::counterKey(c.type), c.key);
        // Has to come before c.get(), because that read itself writes the key.
        EXPECT_FALSE(prefs.hasKey(c.key));
        EXPECT_EQ(c.get(), c.def);
        EXPECT_TRUE(prefs.hasKey(c.key)) << "the first read writes the default";
        EXPECT_EQ(prefs.getInt(c.key, -1), c.def);
    }
    // The counters are raised in table order and never reset, so every entry up to and including c
    // stands one above its default. After REACH, for example, UNLOCK and REACH read 2 and BUY
    // still reads 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        g.manager()->IncrementAchievementEvent(c.type);
        for (const Case& other : cases)
            EXPECT_EQ(other.get(), other.def + (&other <= &c ? 1 : 0)) << other.key;
    }

    // A number that names no type changes no counter, and its progress never completes.
    g.manager()->IncrementAchievementEvent(badType());
    for (const Case& c : cases) EXPECT_EQ(c.get(), c.def + 1) << c.key;
    Achievement stray;
    stray.TYPE = badType();
    // Even a counter of 0 would meet a target of -1, so the refusal can only come from the unknown
    // type.
    stray.TARGET = -1;
    EXPECT_FALSE(AchievementsManager::IsAchievementProgressCompleted(&stray));

    // The last value holds instead of wrapping round.
    AchievementsManager::setACH_DATA_TAPS(INT_MAX);
    g.manager()->IncrementAchievementEvent(AchievementType::TAP);
    EXPECT_EQ(AchievementsManager::ACH_DATA_TAPS(), INT_MAX);
}

TEST(AchievementCounters, ProgressIsTheTargetAtOrBelowTheCounter) {
    Game g;
    g.sevenSets();
    g.load();
    AchievementsManager::setACH_DATA_MERGES(50);
    Achievement a;
    a.TYPE = AchievementType::MERGE;
    // The targets sit half a step around the counter of 50 to show that the comparison is made
    // with fractions: 50.5 is not cut down to 50.
    for (auto [target, met] : {std::pair{49.5f, true}, {50.0f, true}, {50.5f, false}}) {
        a.TARGET = target;
        EXPECT_EQ(AchievementsManager::IsAchievementProgressCompleted(&a), met) << target;
    }
}

// ---- counting and announcing -------------------------------------------------------------------

TEST(AchievementAnnounce, FirstUnitAndLevelAreClaimableAtStartAndAnnouncedAtTheFirstEvent) {
    Game g;
    // Both counters start at 1 by default, so first targets of 1 are met before anything has
    // happened.
    g.addSet(AchievementType::UNLOCK, {1, 5, 10});
    g.addSet(AchievementType::REACH, {1, 5, 10});
    for (int t = 2; t < kAchievementTypeCount; ++t)
        g.addSet(static_cast<AchievementType>(t), {100, 200, 300});
    g.load(1);
    g.tw.step();
    EXPECT_EQ(g.top(), ScreenId::MainMenu);

    // The tap itself meets nothing, as its counter goes to 1 against a target of 100. It only sets
    // off the pass that finds the two other tiers.
    g.manager()->IncrementAchievementEvent(AchievementType::TAP);
    // Both are announced in one pass: one notice, with the name of the one visited last.
    EXPECT_EQ(g.top(), ScreenId::AchievementUnlocked);
    EXPECT_EQ(g.screensOnStack(ScreenId::AchievementUnlocked), 1);
    // The pass visits position 1 before position 0, so the name of the UNLOCK tier overwrites that
    // of the REACH tier.
    EXPECT_EQ(g.noticeName(), "S0-1");
    EXPECT_TRUE(g.sets[0]->ACHIEVEMENTS[0]->isREPORTED());
    EXPECT_TRUE(g.sets[1]->ACHIEVEMENTS[0]->isREPORTED());
    // The key is built from the tier's object name, here "S0_0", and not from the name shown to
    // the player.
    EXPECT_EQ(g.tw.prefs().getInt("isAchievementS0_0Reported", 0), 1);
    // At level 1 the button is hidden, though its badge already counts both.
    EXPECT_FALSE(g.button()->activeSelf());
    EXPECT_TRUE(g.badge()->activeSelf());
    EXPECT_EQ(g.badgeText(), "2");

    // Announced once: after the notice closed, further events count the tiers but open nothing.
    g.tw.run(2);
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    g.manager()->IncrementAchievementEvent(AchievementType::MERGE);
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    EXPECT_EQ(g.manager()->GetRewardsAvailable(), 2);
}

TEST(AchievementAnnounce, SetsAreVisitedInTheFixedOrderOfPositions) {
    // With the sets at positions order[0..k] newly claimable, the notice names order[k].
    const int order[] = {2, 3, 5, 6, 1, 4, 0};
    for (int k = 0; k < kAchievementTypeCount; ++k) {
        SCOPED_TRACE(k);
        Game g;
        // Every set measures merges; the claimable ones need no more than the counter holds.
        for (int pos = 0; pos < kAchievementTypeCount; ++pos) {
            bool claimable = false;
            // Position pos is claimable if it is among the first k + 1 entries of the order. For k
            // = 2 these are positions 2, 3 and 5, so the notice must say "S5-1" and the badge 3.
            for (int j = 0; j <= k; ++j) claimable |= order[j] == pos;
            g.addSet(AchievementType::MERGE, {claimable ? 5.0f : 500.0f, 600, 700});
        }
        // An eighth set shows on the list but is never counted or announced.
        g.addSet(AchievementType::MERGE, {1, 2, 3});
        g.load();
        // Only now do the low targets become met. The event with no valid type then runs the pass
        // without disturbing the counter.
        AchievementsManager::setACH_DATA_MERGES(5);
        g.manager()->IncrementAchievementEvent(badType());
        EXPECT_EQ(g.noticeName(), "S" + std::to_string(order[k]) + "-1");
        EXPECT_EQ(g.screensOnStack(ScreenId::AchievementUnlocked), 1);
        EXPECT_EQ(g.badgeText(), std::to_string(k + 1));
        // Its target of 1 is well below the counter of 5, so only its position past the seventh
        // keeps it unannounced.
        EXPECT_FALSE(g.sets[7]->ACHIEVEMENTS[0]->isREPORTED());
    }
}

TEST(AchievementAnnounce, BadgeAndButtonFollowTheLevelAndTheClaimableCount) {
    Game g;
    g.sevenSets();
    g.load(1);
    g.tw.run(0.6f);  // the first list build refreshes the button
    EXPECT_FALSE(g.button()->activeSelf()) << "hidden below level 2";

    g.setLevel(2);
    g.manager()->CaterAchivementsButton();
    EXPECT_TRUE(g.button()->activeSelf());
    EXPECT_FALSE(g.badge()->activeSelf()) << "nothing to claim";

    // 150 bought and 100 merges meet the first targets of positions 2 and 3. Position 3 is visited
    // later, so the notice carries its name.
    AchievementsManager::setACH_DATA_ITEMSBOUGHT(150);
    AchievementsManager::setACH_DATA_MERGES(100);
    g.manager()->IncrementAchievementEvent(AchievementType::TAP);
    EXPECT_TRUE(g.badge()->activeSelf());
    EXPECT_EQ(g.badgeText(), "2");
    EXPECT_EQ(g.noticeName(), "S3-1");

    // Once the BUY tier is claimed, its next tier (200) is not met: the count drops by one.
    g.sets[2]->ACHIEVEMENTS[0]->setIsACHIEVED(true);
    g.manager()->CaterAchivementsButton();
    EXPECT_EQ(g.badgeText(), "1");
    // The next merge target is 200 against a counter of 100, so nothing claimable remains and the
    // badge goes away.
    g.sets[3]->ACHIEVEMENTS[0]->setIsACHIEVED(true);
    g.manager()->IncrementAchievementEvent(AchievementType::TAP);
    EXPECT_FALSE(g.badge()->activeSelf());

    g.setLevel(1);
    g.manager()->CaterAchivementsButton();
    EXPECT_FALSE(g.button()->activeSelf());
}

// ---- claiming ----------------------------------------------------------------------------------

TEST(AchievementClaim, PaysTheAmountShownOnceEvenWhenPressedTwiceInOneFrame) {
    Game g;
    g.sevenSets();  // MERGE is at position 3, its first tier pays 10 x coins per second
    // In force before the rows are built, so the first tier shows 10 x 4 = 40.
    g.setCoinsPerSec(4);
    g.load();
    // Between the first target of 100 and the second of 200: one claim is possible, and the
    // following tier must show as unavailable.
    AchievementsManager::setACH_DATA_MERGES(150);
    g.openList();
    Object* row = g.manager()->gridRoot->child(3);
    EXPECT_EQ(row->find("Button_Reward/Text_Amount")->getComponent<Text>()->text, "40");
    EXPECT_EQ(row->find("Button_Reward")->getComponent<Image>()->sprite, g.manager()->rewardClaim);
    // Forgets the sounds made while loading and opening, so the count below belongs to the two
    // clicks.
    Audio::recording()->clear();

    // Coins per second has moved on since the row was built: the row's amount is paid.
    g.setCoinsPerSec(1000);
    g.rewardButton(3)->click();
    // The old row is still there until the next step, so the second click reaches the same button
    // and must not pay or sound again.
    g.rewardButton(3)->click();
    EXPECT_FLOAT_EQ(g.data.playerCoins(), 40);
    EXPECT_TRUE(g.sets[3]->ACHIEVEMENTS[0]->isACHIEVED());
    EXPECT_EQ(g.tw.prefs().getInt("isAchievementS3_0Achieved", 0), 1);
    EXPECT_EQ(g.claimSounds(), 1u);
    EXPECT_TRUE(g.coinsFlying()) << "the paid coins fly to the total";

    // The rows are built anew on the next frame, the set's row at its second tier.
    g.tw.step();
    // The lookup is repeated because the step replaced the row. The new one uses the current rate:
    // second reward 20 x 1000 is 20000, shown as "20K".
    row = g.manager()->gridRoot->child(3);
    EXPECT_EQ(row->find("Text_AchievementName")->getComponent<Text>()->text, "S3-2");
    EXPECT_EQ(row->find("Button_Reward/Text_Amount")->getComponent<Text>()->text, "20K");
    EXPECT_EQ(row->find("Button_Reward")->getComponent<Image>()->sprite,
              g.manager()->rewardNotAvailble);
    EXPECT_EQ(g.manager()->gridRoot->childCount(), 7u);
}

TEST(AchievementClaim, AnUnmetTierOpensTheCoinsShopAndChangesNothing) {
    Game g;
    g.sevenSets();
    g.setCoinsPerSec(4);
    g.load();
    AchievementsManager::setACH_DATA_MERGES(50);
    g.openList();
    // A handle rather than a pointer, so the end of the test can tell whether this very row
    // survived.
    Handle<Object> row(g.manager()->gridRoot->child(3));
    Audio::recording()->clear();
    // 50 merges against a target of 100: the press leads to the shop and leaves the coins, the
    // tier and the row alone.
    g.rewardButton(3)->click();
    EXPECT_EQ(g.top(), ScreenId::CoinsShop);
    EXPECT_FLOAT_EQ(g.data.playerCoins(), 0);
    EXPECT_FALSE(g.sets[3]->ACHIEVEMENTS[0]->isACHIEVED());
    EXPECT_EQ(g.claimSounds(), 0u);
    EXPECT_FALSE(g.coinsFlying());
    g.tw.step(3);
    EXPECT_TRUE(row) << "no rebuild";
}

TEST(AchievementClaim, ACounterPastEveryTargetMakesEachNextTierClaimableUntilTheSetIsComplete) {
    Game g;
    g.sevenSets();
    g.setCoinsPerSec(1);
    g.load();
    // Past all three targets at once. A set still counts once, for its current tier, which is why
    // the badge says 1 and not 3.
    AchievementsManager::setACH_DATA_MERGES(1000);
    g.openList();
    EXPECT_EQ(g.badgeText(), "1");
    float paid = 0;
    for (size_t tier = 0; tier < 3; ++tier) {
        SCOPED_TRACE(tier);
        EXPECT_TRUE(g.sets[3]->ACHIEVEMENTS[tier]->isREPORTED()) << "announced at the last count";
        g.rewardButton(3)->click();
        // With one coin per second the payments are 10, 20 and 30, so the total goes 10, 30, 60.
        paid += 10.0f * static_cast<float>(tier + 1);
        EXPECT_FLOAT_EQ(g.data.playerCoins(), paid);
        if (tier < 2) {
            // The claim alone does not announce the next tier. That happens in the step below, and
            // the next round of the loop relies on it.
            EXPECT_FALSE(g.sets[3]->ACHIEVEMENTS[tier + 1]->isREPORTED());
        }
        g.tw.step();  // the rebuild counts again
    }
    EXPECT_TRUE(g.sets[3]->isACHIEVEMENTSETCOMPLETE());
    // One past the last index, since all three tiers are claimed.
    EXPECT_EQ(g.sets[3]->CURRENTACHIEVEMENTINDEX(), 3);
    EXPECT_EQ(g.manager()->GetRewardsAvailable(), 0);
    EXPECT_FALSE(g.badge()->activeSelf());
    EXPECT_EQ(g.claimSounds(), 3u);
}

TEST(AchievementClaim, AsksForAnInterstitialFromLevelSeven) {
    for (auto [level, calls] : {std::pair{6, 0}, {7, 1}}) {
        SCOPED_TRACE(level);
        Game g;
        g.sevenSets();
        g.load(level);
        AchievementsManager::setACH_DATA_MERGES(100);
        g.openList();
        // An ad is made ready at both levels, so the lack of a show at level 6 comes from the
        // level and not from a missing ad.
        adskit::interstitialReady(g.tw);
        const size_t before = adskit::interstitialShows(g.tw);
        g.rewardButton(3)->click();
        EXPECT_TRUE(g.sets[3]->ACHIEVEMENTS[0]->isACHIEVED());
        // The show does not have to follow the click at once, so time runs before counting. Only
        // the difference from the earlier count matters.
        g.tw.run(3.6f);
        EXPECT_EQ(adskit::interstitialShows(g.tw) - before, static_cast<size_t>(calls));
    }
}

// ---- the notice --------------------------------------------------------------------------------

TEST(AchievementNotice, EachNoticeGoesBackByItselfAfterItsTime) {
    for (auto [id, seconds] :
         {std::pair{ScreenId::AchievementUnlocked, 1.8f}, {ScreenId::ShowAdsTip, 2.5f}}) {
        SCOPED_TRACE(std::string(ScreenIdName(id)));
        Game g;
        g.sevenSets();
        g.load();
        g.tw.step();
        g.gui()->OpenScreenExplicitly(id);
        // Looks 0.1 s before the limit and 0.05 s after it: for 1.8 s that is at 1.7 s and 1.85 s.
        g.tw.run(seconds - 0.1f);
        EXPECT_EQ(g.top(), id);
        g.tw.run(0.15f);
        EXPECT_EQ(g.top(), ScreenId::MainMenu);
        EXPECT_FALSE(g.panel(id)->activeSelf());
    }
}

TEST(AchievementNotice, AScreenAboveItKeepsItOpenUntilABack) {
    Game g;
    g.sevenSets();
    g.load();
    g.tw.step();
    g.gui()->OpenScreenExplicitly(ScreenId::AchievementUnlocked);
    g.tw.run(1);
    g.gui()->OpenScreenExplicitly(ScreenId::NewUnit);
    // By now 3 s have passed since the notice opened, so its 1.8 s ran out while another screen
    // covered it.
    g.tw.run(2);
    EXPECT_EQ(g.top(), ScreenId::NewUnit);
    g.gui()->Back();
    // The wait is not started again when the notice returns to the top. It stays until its close
    // button is pressed.
    g.tw.run(5);
    EXPECT_EQ(g.top(), ScreenId::AchievementUnlocked) << "its wait is over";
    g.panel(ScreenId::AchievementUnlocked)
        ->find("Window/Button_Close")
        ->getComponent<Button>()
        ->click();
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
}

TEST(AchievementNotice, BothNoticesOpenEachTimerClosesOnlyItsOwn) {
    struct Case {
        ScreenId first, second;
    };
    // Both orders are needed because the two times differ, 2.5 s for the tip and 1.8 s for the
    // unlocked notice.
    for (const Case c : {Case{ScreenId::ShowAdsTip, ScreenId::AchievementUnlocked},
                         Case{ScreenId::AchievementUnlocked, ScreenId::ShowAdsTip}}) {
        SCOPED_TRACE(std::string(ScreenIdName(c.first)));
        Game g;
        g.sevenSets();
        g.load();
        g.tw.step();
        g.gui()->OpenScreenExplicitly(c.first);
        g.tw.run(1);
        g.gui()->OpenScreenExplicitly(c.second);
        // The first one's time runs out while the second is on top: it closes nothing.
        g.tw.run(c.first == ScreenId::ShowAdsTip ? 1.6f : 0.9f);
        EXPECT_EQ(g.top(), c.second) << "the second notice is not closed early";
        const float secondTime = c.second == ScreenId::ShowAdsTip ? 2.5f : 1.8f;
        // The second notice's full time from here is more than it has left, so it must close and
        // uncover the first.
        g.tw.run(secondTime);
        EXPECT_EQ(g.top(), c.first) << "the second closed itself after its own time";
        g.tw.run(3);
        EXPECT_EQ(g.top(), c.first) << "a notice whose time ran out under another stays";
    }
}

TEST(AchievementNotice, AnnouncingAgainWhileItIsOnTopOnlyChangesTheName) {
    Game g;
    g.sevenSets();
    g.load();
    g.tw.step();
    AchievementsManager::setACH_DATA_MERGES(100);
    g.manager()->IncrementAchievementEvent(badType());
    EXPECT_EQ(g.noticeName(), "S3-1");
    g.tw.run(1);
    AchievementsManager::setACH_DATA_TAPS(100);
    // Tier S3-1 has been announced already, so this pass finds only the tap tier as new.
    g.manager()->IncrementAchievementEvent(badType());
    EXPECT_EQ(g.noticeName(), "S4-1");
    EXPECT_EQ(g.screensOnStack(ScreenId::AchievementUnlocked), 1);
    // A wait started again by the second announcement would last until 2.8 s, so the closing here
    // shows that the first one still counts.
    g.tw.run(0.85f);  // 1.85 s after it was shown
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
}

TEST(AchievementNotice, EntryTweensPlayFromTheStartEachTimeItShows) {
    Game g;
    g.sevenSets();
    g.load();
    g.tw.step();
    Object* panel = g.panel(ScreenId::AchievementUnlocked);
    auto* notice = panel->getComponent<Script_AchievementUnlocked>();
    Object* window = notice->container.get();
    Object* backdrop = notice->overlay.get();
    ASSERT_EQ(window->getComponents<PositionTween>().size(), 2u);
    ASSERT_EQ(backdrop->getComponents<AlphaTween>().size(), 2u);
    // The second round matters most: the tweens ended at their final values in the first, so
    // without a restart the window would already stand at 0.
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        g.gui()->OpenScreenExplicitly(ScreenId::AchievementUnlocked);
        g.tw.step();
        EXPECT_GT(localPosition(*window).y, 300) << "drops in from above";
        EXPECT_LT(backdrop->getComponent<Image>()->color.a, 0.3f) << "fades in";
        // Past the end of the entry tweens but well within the notice's 1.8 s, so the panel is at
        // rest and still open.
        g.tw.run(0.6f);
        EXPECT_NEAR(localPosition(*window).y, 0, 1e-3);
        EXPECT_NEAR(backdrop->getComponent<Image>()->color.a, 0.6f, 1e-3);
        // Brings the time to about 2.1 s, so the notice has closed itself before the next round
        // opens it again.
        g.tw.run(1.5f);
        EXPECT_EQ(g.top(), ScreenId::MainMenu);
    }
}

// ---- content -----------------------------------------------------------------------------------

TEST(AchievementContent, ShippedSetsCoverEveryTypeInOrder) {
    TestWorld tw;
    const auto& sets = installAchievementSets(loadContentJson(kAchievementsFile));
    // More sets than types are allowed. Only the leading ones must follow the order of the types,
    // which the loop below checks by index.
    ASSERT_GE(sets.size(), static_cast<size_t>(kAchievementTypeCount));
    for (int t = 0; t < kAchievementTypeCount; ++t) {
        EXPECT_EQ(sets[static_cast<size_t>(t)]->TYPE, static_cast<AchievementType>(t));
        EXPECT_GE(sets[static_cast<size_t>(t)]->ACHIEVEMENTS.size(), 3u);
    }
}

TEST(AchievementContent, ErrorsNameTheFileAndTheField) {
    // Kept unchanged: every case edits its own copy, so each document breaks exactly one rule and
    // the expected field cannot come from an earlier edit.
    const nlohmann::json valid = loadContentJson(kAchievementsFile);
    using Edit = void (*)(nlohmann::json&);
    struct Case {
        const char* field;
        Edit edit;
    };
    // Where two entries clash, as with a repeated name, asset or id, the error points at the later
    // one. Targets must be above zero and rise strictly, so a second target equal to the first is
    // refused, and a missing reward is refused just like a negative one.
    const Case cases[] = {
        {"sets", [](nlohmann::json& d) { d["sets"].erase(6); }},
        {"sets[1].type", [](nlohmann::json& d) { d["sets"][1]["type"] = "BUY"; }},
        {"sets[0].type", [](nlohmann::json& d) { d["sets"][0]["type"] = "JUMP"; }},
        {"sets[2].name", [](nlohmann::json& d) { d["sets"][2]["name"] = d["sets"][0]["name"]; }},
        {"sets[3].achievements", [](nlohmann::json& d) { d["sets"][3]["achievements"].erase(1); }},
        {"sets[1].achievements[0].asset",
         [](nlohmann::json& d) {
             d["sets"][1]["achievements"][0]["asset"] = d["sets"][0]["achievements"][0]["asset"];
         }},
        {"sets[0].achievements[1].id",
         [](nlohmann::json& d) {
             d["sets"][0]["achievements"][1]["id"] = d["sets"][0]["achievements"][0]["id"];
         }},
        {"sets[0].achievements[0].name",
         [](nlohmann::json& d) { d["sets"][0]["achievements"][0]["name"] = ""; }},
        {"sets[0].achievements[1].target",
         [](nlohmann::json& d) {
             d["sets"][0]["achievements"][1]["target"] = d["sets"][0]["achievements"][0]["target"];
         }},
        {"sets[3].achievements[0].target",
         [](nlohmann::json& d) { d["sets"][3]["achievements"][0]["target"] = 0; }},
        {"sets[3].achievements[2].reward",
         [](nlohmann::json& d) { d["sets"][3]["achievements"][2]["reward"] = -5; }},
        {"sets[4].achievements[0].reward",
         [](nlohmann::json& d) { d["sets"][4]["achievements"][0].erase("reward"); }},
    };
    TestWorld tw;
    const auto& before = installAchievementSets(valid);
    // The address of the first installed set is noted before any broken document is tried, for the
    // comparison after the loop.
    const AchievementSet* first = before.front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        nlohmann::json doc = valid;
        c.edit(doc);
        try {
            installAchievementSets(doc);
            // Reached only if the install did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file, "content/achievements.json");
            EXPECT_EQ(e.field, c.field);
        }
    }
    EXPECT_EQ(loadAchievementSets().front(), first) << "a rejected document installs nothing";
}
