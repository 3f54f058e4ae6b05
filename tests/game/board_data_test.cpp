// Progress in the preference store: game data, units, VIP membership and the reset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "game/support/game_fixture.h"

using namespace Corvantis;

namespace {

// Pins how progress travels between objects and the preference store: GameData and Unit properties
// read and write keyed values and fall back to their fields when a key is missing, and
// DataProvider handles VIP membership and the reset. TestWorld supplies the store and a clock that
// tests can advance. Many tests write a raw key and read it through a property, or the reverse, so
// key names and stored codes are part of what is checked. The reset tests go through GameFixture,
// because they need a loaded board and its provider.
struct IntProperty {
    const char* prefix;
    int (GameData::*get)() const;
    void (GameData::*set)(int);
};

// Member pointers let one loop cover all the integer properties. The prefix plus the asset name
// forms the key, so "maxGridSlots" on an asset named "Save" is stored as "maxGridSlotsSave". Coins
// are fractional and are tested apart.
const IntProperty kIntProperties[] = {
    {"playerCoinsMultiplier", &GameData::playerCoinsMultiplier,
     &GameData::setPlayerCoinsMultiplier},
    {"currentBoxLevel", &GameData::currentBoxLevel, &GameData::setCurrentBoxLevel},
    {"highestUnitUnlocked", &GameData::highestUnitUnlocked, &GameData::setHighestUnitUnlocked},
    {"boxIAPMultiplier", &GameData::boxIAPMultiplier, &GameData::setBoxIAPMultiplier},
    {"giftProbMultiplier", &GameData::giftProbMultiplier, &GameData::setGiftProbMultiplier},
    {"removeAds", &GameData::removeAds, &GameData::setRemoveAds},
    {"currentPlayerLevelIndex", &GameData::currentPlayerLevelIndex,
     &GameData::setCurrentPlayerLevelIndex},
    {"playerLevelValue", &GameData::playerLevelValue, &GameData::setPlayerLevelValue},
    {"maxGridSlots", &GameData::maxGridSlots, &GameData::setMaxGridSlots},
    {"playerFasterCreateVideoCount", &GameData::playerFasterCreateVideoCount,
     &GameData::setPlayerFasterCreateVideoCount},
    {"playerBetterGratesVideoCount", &GameData::playerBetterGratesVideoCount,
     &GameData::setPlayerBetterGratesVideoCount},
    {"playerMoreMysteryVideoCount", &GameData::playerMoreMysteryVideoCount,
     &GameData::setPlayerMoreMysteryVideoCount},
};

}  // namespace

TEST(GameDataProgress, EveryPropertyLivesUnderItsPrefixAndTheAssetName) {
    TestWorld tw;
    GameData data;
    data.setName("Save");
    // Both values differ from the 41 written below, so a setter that also changed its field would
    // be caught at the end.
    data._maxGridSlots = 9;
    data._playerLevelValue = 3;
    for (const auto& p : kIntProperties) {
        SCOPED_TRACE(p.prefix);
        (data.*p.set)(41);
        EXPECT_EQ(tw.prefs().getInt(std::string(p.prefix) + "Save", -1), 41);
        EXPECT_EQ((data.*p.get)(), 41);
    }
    data.setPlayerCoins(12.5f);
    EXPECT_FLOAT_EQ(tw.prefs().getFloat("playerCoinsSave"), 12.5f);
    EXPECT_FLOAT_EQ(data.playerCoins(), 12.5f);
    // The setters leave the designer's values alone.
    EXPECT_EQ(data._maxGridSlots, 9);
    EXPECT_EQ(data._playerLevelValue, 3);
}

TEST(GameDataProgress, MissingKeyReadsTheFieldAndStoresIt) {
    TestWorld tw;
    GameData data;
    data.setName("A");
    data._maxGridSlots = 9;
    data._playerCoins = 50;
    // Reading a missing key has a side effect: it returns the field's 9 and writes it to the
    // store, which the next line sees.
    EXPECT_EQ(data.maxGridSlots(), 9);
    EXPECT_EQ(tw.prefs().getInt("maxGridSlotsA", -1), 9);
    EXPECT_FLOAT_EQ(data.playerCoins(), 50);
    EXPECT_TRUE(tw.prefs().hasKey("playerCoinsA"));
    EXPECT_EQ(data.playerMoreMysteryVideoCount(), 0);

    // A differently named asset keeps its own progress.
    GameData other;
    other.setName("B");
    data.setMaxGridSlots(20);
    // The second asset reads its own default of 6, neither the 20 just stored nor the 9 in the
    // first asset's field.
    EXPECT_EQ(other.maxGridSlots(), 6);
    EXPECT_EQ(data.maxGridSlots(), 20);
}

TEST(GameDataProgress, CoinsThatAreNotFiniteReadAsZeroWithAWarning) {
    struct Case {
        double stored;
        double reads;
    };
    // The finite cases need double precision: 1e300 is beyond the range of a float, and near 1e15
    // neighbouring floats lie millions apart, so the half coin would be lost.
    const Case cases[] = {
        {INFINITY, 0}, {-INFINITY, 0}, {NAN, 0}, {1e300, 1e300}, {1e15 + 0.5, 1e15 + 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld tw;
        GameData data;
        data.setName("A");
        tw.prefs().setDouble("playerCoinsA", c.stored);
        // Cleared so that a warning found below can just come from the read that follows.
        engine::Console::clearCaptured();
        EXPECT_EQ(data.playerCoins(), c.reads);
        const bool warned = engine::Console::saw(engine::LogLevel::Warning, "playerCoinsA");
        EXPECT_EQ(warned, !std::isfinite(c.stored));
        // Replaced, so the warning comes once and income counts again.
        EXPECT_EQ(tw.prefs().getDouble("playerCoinsA", -1), c.reads);
        data.setPlayerCoins(data.playerCoins() + 2.5);
        // For 1e300 the added 2.5 vanishes in rounding on both sides, so the comparison still
        // holds; for 1e15 + 0.5 the sum is exact.
        EXPECT_EQ(data.playerCoins(), c.reads + 2.5);
    }
}

TEST(UnitProgress, BuyUnitRaisesThePriceInSinglePrecision) {
    TestWorld tw;
    struct Case {
        float before, after;
    };
    // The pairs share a factor of about 1.1511, for example 4500 to 5180. They are compared
    // exactly, so a change in the precision or order of the arithmetic can fail here by a single
    // last digit.
    for (Case c : {Case{4500, 5180}, Case{1, 1.1511111f}, Case{100, 115.111115f}}) {
        Unit u;
        u.id = 12;
        u.setPrice(c.before);
        u.BuyUnit();
        EXPECT_EQ(u.price(), c.after) << c.before;
        EXPECT_EQ(tw.prefs().getFloat("unitPrice12"), c.after);
    }
}

TEST(UnitProgress, AStoredStatusOutsideTheTwoCodesReadsAsTheLastStatus) {
    TestWorld tw;
    Unit u;
    u.id = 5;
    u._status = UnitStatus::locked;
    // Stored codes are 0 for unlocked and 1 for locked. 2 is neither, so the read yields locked,
    // the value already in the field.
    tw.prefs().setInt("unitStatus5", 2);
    EXPECT_EQ(u.status(), UnitStatus::locked);
    tw.prefs().setInt("unitStatus5", 0);
    EXPECT_EQ(u.status(), UnitStatus::unlocked);
}

TEST(UnitProgress, StatusPersistsAndResetLocksAllButTheFirst) {
    TestWorld tw;
    Unit first, third;
    first.id = 0;
    third.id = 3;
    third._status = UnitStatus::locked;
    EXPECT_EQ(third.status(), UnitStatus::locked);

    tw.prefs().setInt("unitStatus3", 0);
    EXPECT_EQ(third.status(), UnitStatus::unlocked);
    EXPECT_EQ(third._status, UnitStatus::unlocked) << "the field keeps the value read";

    first.Reset();
    third.Reset();
    EXPECT_EQ(first.status(), UnitStatus::unlocked);
    EXPECT_EQ(tw.prefs().getInt("unitStatus0", 0), 0);
    EXPECT_EQ(tw.prefs().getInt("unitStatus3"), 1);
    // With the store empty the status comes from the field. The earlier read had left it unlocked,
    // so reading locked now shows that Reset rewrote the field as well as the key.
    tw.prefs().deleteAll();
    EXPECT_EQ(third.status(), UnitStatus::locked) << "the field is now the default";
}

TEST(UnitProgress, RewardFollowsTheCoinMultiplierOnEveryCall) {
    TestWorld tw;
    GameData data;
    data.setName("G");
    Unit u;
    // The unit reaches the multiplier through this pointer. It is read on each call and not
    // cached: 5 coins every 2 seconds give 2.5 per second, and 5 once the multiplier is 2.
    u.gameData = &data;
    u.rewardMoney = 5;
    u.rewardTime = 2;
    EXPECT_FLOAT_EQ(u.rewardCoins(), 5);
    EXPECT_FLOAT_EQ(u.perSecondReward(), 2.5f);
    data.setPlayerCoinsMultiplier(2);
    EXPECT_FLOAT_EQ(u.rewardCoins(), 10);
    EXPECT_FLOAT_EQ(u.perSecondReward(), 5);
}

TEST(VipMembership, OnlyTheValueOneIsAMember) {
    TestWorld tw;
    EXPECT_FALSE(DataProvider::IsVipMember());
    // Not zero, yet still no membership: the value is compared with 1 and not treated as a truth
    // value.
    tw.prefs().setInt("IsVipMember", 2);
    EXPECT_FALSE(DataProvider::IsVipMember());
    DataProvider::setIsVipMember(true);
    EXPECT_EQ(tw.prefs().getInt("IsVipMember"), 1);
    EXPECT_TRUE(DataProvider::IsVipMember());
    DataProvider::setIsVipMember(false);
    // The default of -1 shows that ending a membership writes a 0 and does not remove the key.
    EXPECT_EQ(tw.prefs().getInt("IsVipMember", -1), 0);
}

TEST(VipMembership, ExpiryIsAFileTimeInDecimalDigits) {
    TestWorld tw;
    const engine::DateTime expiry = TestWorld::startTime().addSeconds(3600);
    DataProvider::setRemindVIPTime(expiry);
    // A file time counts 100-nanosecond ticks, so a single hour is already 36,000,000,000 of them,
    // more than a 32-bit integer holds; the value is kept as text.
    EXPECT_EQ(tw.prefs().getString("LasthuiyuanTime"), std::to_string(expiry.toFileTime()));
    EXPECT_EQ(DataProvider::RemindVIPTime(), expiry);
    // The remaining time is measured from the world's clock, which still stands at startTime().
    EXPECT_DOUBLE_EQ(DataProvider::RemendingTimeSpanForVip(), 3600);
    EXPECT_FALSE(DataProvider::VipOverdue());
}

TEST(VipMembership, OverdueCases) {
    struct Case {
        const char* what;
        std::function<void(engine::Prefs&)> store;
    };
    const auto now = TestWorld::startTime();
    // An expiry equal to the current time already counts as over, and text that does not parse
    // completely into a 64-bit number is treated like a missing expiry.
    const Case cases[] = {
        {"no expiry stored", [](engine::Prefs&) {}},
        {"expiry exactly now", [now](engine::Prefs&) { DataProvider::setRemindVIPTime(now); }},
        {"expiry a second ago",
         [now](engine::Prefs&) { DataProvider::setRemindVIPTime(now.addSeconds(-1)); }},
        {"text that is no number",
         [](engine::Prefs& p) { p.setString("LasthuiyuanTime", "soon"); }},
        {"digits with a tail", [](engine::Prefs& p) { p.setString("LasthuiyuanTime", "12x"); }},
        {"a number past 64 bits",
         [](engine::Prefs& p) { p.setString("LasthuiyuanTime", "99999999999999999999999"); }},
        {"empty text", [](engine::Prefs& p) { p.setString("LasthuiyuanTime", ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case keeps an earlier case's key from leaking in. It must exist before
        // store runs, because the static setter writes without being handed a store.
        TestWorld tw;
        c.store(tw.prefs());
        EXPECT_TRUE(DataProvider::VipOverdue());
    }
}

TEST(VipMembership, AnExpiredMembershipIsEnded) {
    TestWorld tw;
    DataProvider::setIsVipMember(true);
    DataProvider::setRemindVIPTime(TestWorld::startTime().addSeconds(10));
    EXPECT_FALSE(DataProvider::VipOverdue());
    EXPECT_TRUE(DataProvider::IsVipMember());

    // Ten seconds bring the clock exactly to the expiry, the first moment that counts as overdue.
    tw.advanceClock(10);
    // The query also acts: on finding the expiry passed it clears the membership, so the flag has
    // to be checked after this call.
    EXPECT_TRUE(DataProvider::VipOverdue());
    EXPECT_FALSE(DataProvider::IsVipMember());

    // A player who never was a member gets no key written.
    tw.prefs().deleteAll();
    // Overdue is true here too, but with no membership to end the call must leave the store
    // untouched.
    EXPECT_TRUE(DataProvider::VipOverdue());
    EXPECT_FALSE(tw.prefs().hasKey("IsVipMember"));
}

TEST(ResetData, WipesProgressButKeepsPurchasesAndConsent) {
    GameFixture g;
    g.load();
    auto& prefs = g.prefs();
    GameData& data = g.gameData();
    // This key includes the asset's name and is separate from the plain "RemoveAds" key; both have
    // to survive. It is taken before the reset so the same key can be looked up afterwards.
    const std::string removeAdsKey = data.key("removeAds");
    prefs.setInt("IsVipMember", 1);
    prefs.setString("LasthuiyuanTime", "133000000000000000");
    prefs.setInt("RemoveAds", 1);
    data.setRemoveAds(1);
    prefs.setInt("showAds", 0);
    prefs.setInt("starterPackBought", 1);
    prefs.setString("USERCONSENT", "yes");
    // From here on the values are progress that must go: the slot count, coins, a unit, a slot, a
    // tutorial flag and a key no list would know.
    data.setMaxGridSlots(14);
    data.setPlayerCoins(900);
    g.unit(4)->setStatus(UnitStatus::unlocked);
    g.slotData(5).setType(SlotType::Box);
    g.slotData(5).setBoxType(BoxType::Mystry);
    prefs.setInt("TUT_1_COMPLETE", 1);
    prefs.setInt("AnyOtherSubsystemKey", 3);

    g.board.data->ResetData();

    EXPECT_EQ(prefs.getInt("IsVipMember"), 1);
    EXPECT_EQ(prefs.getString("LasthuiyuanTime"), "133000000000000000");
    EXPECT_EQ(prefs.getInt("RemoveAds"), 1);
    EXPECT_EQ(prefs.getInt(removeAdsKey), 1);
    EXPECT_EQ(prefs.getInt("showAds", -1), 0);
    EXPECT_EQ(prefs.getInt("starterPackBought"), 1);
    EXPECT_EQ(prefs.getString("USERCONSENT"), "yes");
    // Exactly the seven kept keys remain. This count has to come before the property reads below,
    // since reading a missing property stores its default and would raise it.
    EXPECT_EQ(prefs.size(), 7u);

    // The expected values are the designer's fields, which the setters above did not change.
    EXPECT_EQ(data.maxGridSlots(), data._maxGridSlots);
    EXPECT_FLOAT_EQ(data.playerCoins(), data._playerCoins);
    EXPECT_EQ(g.unit(4)->status(), UnitStatus::locked);
    EXPECT_EQ(g.unit(0)->status(), UnitStatus::unlocked);
    EXPECT_EQ(g.slotData(5).type(), g.slotData(5).TUT_Type) << "first-run layout again";
    EXPECT_EQ(g.slotData(5).boxType(), BoxType::Normal);
}

TEST(ResetData, KeptKeysReachTheFile) {
    // The process id keeps test runs in parallel from sharing a directory, and the removal below
    // clears what an earlier run with the same id may have left.
    const auto dir =
        std::filesystem::temp_directory_path() / ("board_reset_kept_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        GameFixture g;
        // Opened before the board loads, so whatever the load writes goes to this file too.
        ASSERT_TRUE(g.prefs().open(dir / "prefs.db"));
        g.load();
        g.prefs().setInt("RemoveAds", 1);
        g.prefs().setInt("playerLevelValueX", 1);
        // Puts the doomed key on disk first. Its absence at the end then proves that the deletion
        // reached the file, and not merely that the key was never written.
        g.prefs().save();
        g.board.data->ResetData();
        g.board.data->SaveData();
    }
    // A separate store opened after the fixture is gone sees what is on disk and nothing held in
    // memory.
    engine::Prefs reread;
    ASSERT_TRUE(reread.open(dir / "prefs.db"));
    EXPECT_EQ(reread.getInt("RemoveAds"), 1);
    EXPECT_FALSE(reread.hasKey("playerLevelValueX"));
    std::filesystem::remove_all(dir);
}

TEST(ResetData, RestartLoadsTheSceneAgainOnceTheCallerReturned) {
    GameFixture g;
    // The builder runs on each load and refreshes g.board, so after the restart the fixture refers
    // to the new scene's board and not to destroyed objects.
    g.tw.world().registerScene("Board", [&g](engine::Scene& scene) {
        g.board = buildBoard(scene, scene.createObject("Canvas"), g.content);
    });
    ASSERT_TRUE(g.tw.world().loadScene("Board"));
    g.gameData().setPlayerCoins(70);
    // The handle turns false once its object is destroyed, which lets the test tell the old
    // provider from the new one.
    engine::Handle<DataProvider> before = DataProvider::instance;
    before->ResetANDRestart();
    EXPECT_TRUE(before) << "nothing reloads inside the call";
    // The wipe is immediate, so coins already read 0 here, while the scene reload waits for the
    // next step.
    EXPECT_FLOAT_EQ(g.gameData().playerCoins(), 0);
    g.tw.step();
    EXPECT_FALSE(before);
    ASSERT_TRUE(DataProvider::instance);
    EXPECT_EQ(g.tw.world().activeSceneName(), "Board");
}

TEST(DataProvider, TestCurrencyAddsCoins) {
    GameFixture g;
    g.load();
    g.gameData().setPlayerCoins(10);
    // The amount is added to the balance and does not replace it: 10 + 2.5 gives 12.5.
    g.board.data->TestCurrency(2.5f);
    EXPECT_FLOAT_EQ(g.gameData().playerCoins(), 12.5f);
}
