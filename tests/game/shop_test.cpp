// The shop on the whole game scene: what one refresh shows and writes, the starter pack's due
// rule and first showing, the offers earned by videos, the coin packs, and the buttons of the
// shop's screens asking for their products.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets.h"
#include "game/board/LandFillManager.h"
#include "game/board/LevelManager.h"
#include "game/board/NumberText.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/economy/Coin2XManager.h"
#include "game/economy/Script_CoinsShop.h"
#include "game/economy/StarterPackManager.h"
#include "game/scene/shop_scene.h"
#include "game/screens/MessagePanel.h"
#include "support/ads_kit.h"
#include "support/shop_game.h"

using namespace Corvantis;

namespace {

// The store's ids are this prefix plus a short product name; the tables below hold only the short
// names.
const std::string kBase = "com.jorrandel.pellwick.";

// This reads the object's own active flag, not its parents'. An offer therefore counts as shown
// while the shop screen around it is closed, which lets the tests check offers without opening the
// screen. An empty handle counts as not shown.
bool shown(const engine::Handle<engine::Object>& h) {
    const engine::Object* o = h.get();
    return o && o->activeSelf();
}
// An empty handle gives a marker text, so a missing widget fails a comparison readably instead of
// crashing the test.
std::string text(const engine::Handle<engine::Text>& h) {
    const engine::Text* t = h.get();
    return t ? t->text : "<none>";
}
// Looks for the label among the button's children and gives the same marker when the button, the
// label or its text component is absent.
std::string label(engine::Object* button) {
    engine::Object* l = button ? button->findChild("Text_Label") : nullptr;
    engine::Text* t = l ? l->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
}
// Clicks as a player could: a button that is not interactable fails the test instead of being
// clicked anyway. A failed ASSERT returns from this helper only, so the calling test carries on
// with the failure recorded.
void press(engine::Object* o) {
    ASSERT_NE(o, nullptr);
    auto* b = o->getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << o->name();
    ASSERT_TRUE(b->isInteractable()) << o->name();
    b->click();
}

// A shop game whose starter pack was already shown once, so a refresh opens no screen.
struct Shop : ShopGame {
    // The flag has to be written before load() and init(), so that any refresh they cause already
    // finds the first showing done.
    Shop() {
        ShopManager::setFirstTime_StarterPackSHOWN(true);
        load();
        init();
    }
    // Takes the zero-based index: refresh(4) shows the shop as it is at levelNo 5. Setting the
    // index alone is not relied on to update the shop, hence the explicit call.
    void refresh(int levelIndex) {
        data().setCurrentPlayerLevelIndex(levelIndex);
        shop().UpdateShop();
    }
};

}  // namespace

TEST(ShopRefresh, ShowsAndWritesWhatTheProgressCalls) {
    struct In {
        int levelIndex;  // levelNo is one more
        bool firstAd, removed, tutorialDone;
        // crateLevel counts from 0, while the texts count from 1. A boost of 1 means not yet
        // gained, so its offer shows; 2 means it is on, and a banner takes the offer's place.
        int crateLevel, crateVideos, fasterBoost, mysteryBoost;
    };
    struct Out {
        bool landFillOffers, removeAdsButton, landFillButton, doubleCoin, shopButton;
        bool fasterOffer, mysteryOffer, removeAdsOffer;
    };
    // The crate upgrade's texts; a null price: hidden, and its texts stay as they were.
    struct Crate {
        const char *price, *progress, *disc;
    };
    struct Row {
        const char* what;
        In in;
        Out out;
        Crate crate;
    };
    // The rows sit on both sides of each limit: indexes 6 and 7 for the land-fill offers, 3 and 4
    // for the shop button. To trace one, crate level 1 with 3 videos watched gives "3/10", because
    // that level needs ten, and "Level 2 --> 3", because both numbers are shown from 1.
    const Row rows[] = {
        {"index 6 hides the land-fill offers",
         {6, false, false, true, 0, 0, 1, 1},
         {false, false, false, true, true, true, true, true},
         {"$ 0.99", "0/5", "Level 1 --> 2"}},
        {"index 7 shows them and the land-fill button",
         {7, false, false, true, 1, 3, 1, 1},
         {true, false, true, true, true, true, true, true},
         {"$ 1.99", "3/10", "Level 2 --> 3"}},
        {"levelNo 4 with the first ad seen: remove-ads button, no shop",
         {3, true, false, true, 2, 0, 1, 1},
         {false, true, false, true, false, true, true, true},
         {"$ 2.99", "0/20", "Level 3 --> 4"}},
        {"levelNo 4 before the first ad: neither",
         {3, false, false, true, 3, 29, 1, 1},
         {false, false, false, true, false, true, true, true},
         {"$ 3.99", "29/30", "Level 4 --> 5"}},
        {"levelNo 4 with ads removed: neither, and no offer in the shop; crate level 4",
         {3, true, true, true, 4, 7, 1, 1},
         {false, false, false, true, false, true, true, false},
         {nullptr, nullptr, nullptr}},
        {"levelNo 5: the shop takes the remove-ads button's place; faster crates on",
         {4, true, false, true, 0, 0, 2, 1},
         {false, false, false, true, true, false, true, true},
         {"$ 0.99", "0/5", "Level 1 --> 2"}},
        {"tutorial part 2 open: no 2X button; more mystery on",
         {4, true, false, false, 0, 0, 1, 2},
         {false, false, false, false, true, true, false, true},
         {"$ 0.99", "0/5", "Level 1 --> 2"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row gets its own game, since the flags and counts set below would otherwise carry
        // into the next row.
        Shop g;
        ShopManager& s = g.shop();
        if (r.in.firstAd) ShopManager::setFIRSTADIMPRESSIONSHOWN(true);
        if (r.in.removed) g.data().setRemoveAds(1);
        // Only the row with the tutorial open writes this flag; the others rely on the game
        // starting with that part complete.
        if (!r.in.tutorialDone) TutorialManager::setTUT_2_COMPLETE(false);
        g.data().setCurrentBoxLevel(r.in.crateLevel);
        g.data().setPlayerBetterGratesVideoCount(r.in.crateVideos);
        // The two counts differ, so a refresh that mixed up the two progress texts would be
        // caught.
        g.data().setPlayerFasterCreateVideoCount(4);
        g.data().setPlayerMoreMysteryVideoCount(6);
        g.data().setBoxIAPMultiplier(r.in.fasterBoost);
        g.data().setGiftProbMultiplier(r.in.mysteryBoost);
        // Placeholders go in before the refresh. At crate level 4 they must still be there
        // afterwards, which shows that the refresh left the hidden offer's texts alone.
        s.betterCrate_Price->text = s.betterGratesVideoText->text = s.betterCrate_Disc->text = "-";
        g.refresh(r.in.levelIndex);

        for (auto* offer : {&s.autoFillWatch, &s.autoFill100, &s.autoFill300, &s.autoFill1000})
            EXPECT_EQ(shown(*offer), r.out.landFillOffers);
        EXPECT_EQ(shown(s.removeAdsButton), r.out.removeAdsButton);
        EXPECT_EQ(shown(s.landFillButton), r.out.landFillButton);
        EXPECT_EQ(shown(s.doubleCoinButton), r.out.doubleCoin);
        EXPECT_EQ(shown(s.shopButton), r.out.shopButton);
        // A null price in the row stands for a hidden offer, so this one field decides both the
        // visibility and which texts are expected.
        EXPECT_EQ(shown(s.betterCrates), r.crate.price != nullptr);
        EXPECT_EQ(text(s.betterCrate_Price), r.crate.price ? r.crate.price : "-");
        EXPECT_EQ(text(s.betterGratesVideoText), r.crate.progress ? r.crate.progress : "-");
        EXPECT_EQ(text(s.betterCrate_Disc), r.crate.disc ? r.crate.disc : "-");
        if (r.crate.price) {
            // The picture is that of the next crate, at index level + 1. Level 3 reads sprite 4
            // and so needs at least five sprites; the ASSERT stops the test before an index past
            // the end.
            ASSERT_GT(s.crateSprites.size(), static_cast<size_t>(r.in.crateLevel + 1));
            EXPECT_EQ(s.crateImage->sprite, s.crateSprites[r.in.crateLevel + 1])
                << "the crate the upgrade leads to";
        }
        EXPECT_EQ(shown(s.fasterCrates), r.out.fasterOffer);
        // Offer and banner share one place in the shop, so exactly one of them must be active.
        EXPECT_EQ(shown(s.fasterCrate_Banner), !r.out.fasterOffer);
        // The progress text is checked only while its offer shows; nothing is required of it once
        // the boost is on.
        if (r.out.fasterOffer) {
            EXPECT_EQ(text(s.fasterCreatesText), "4/10");
        }
        EXPECT_EQ(shown(s.moreMystry), r.out.mysteryOffer);
        EXPECT_EQ(shown(s.moreMystry_Banner), !r.out.mysteryOffer);
        if (r.out.mysteryOffer) {
            EXPECT_EQ(text(s.moreMysteryText), "6/10");
        }
        EXPECT_EQ(shown(s.removeAds), r.out.removeAdsOffer);
    }
}

// The small pack is worth 15 times the top unit's price and the mega pack 150 times: at 4500 that
// is 67,500 and 675,000, written in short form as 67.50K and 675K.
TEST(ShopRefresh, CoinPacksFollowTheTopUnitPrice) {
    Shop g;
    Unit* top = UnitManager::instance->MaxUnit();
    ASSERT_NE(top, nullptr);
    top->setPrice(4500);
    g.shop().UpdateShop();
    EXPECT_EQ(text(g.shop().coin_Disc), "67.50K");
    EXPECT_EQ(text(g.shop().megaCoin_Disc), "675K");

    // A purchase raises the price, and the next refresh and the coin shop follow.
    top->BuyUnit();
    // The new amounts correspond to a price of about 5180 after one purchase: 15 × 5180 is 77,700
    // and 150 × 5180 is 777,000.
    g.shop().UpdateShop();
    EXPECT_EQ(text(g.shop().coin_Disc), "77.70K");
    EXPECT_EQ(text(g.shop().megaCoin_Disc), "777K");
    // The coin shop has text fields of its own, separate from the shop manager's, so they are read
    // from the panel that is now open.
    g.gui().OpenScreenExplicitly(ScreenId::CoinsShop);
    auto* coins = g.gui().CURRENTPANEL()->getComponent<Script_CoinsShop>();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(text(coins->text_label_instantCoinsAmount), "77.70K");
    EXPECT_EQ(text(coins->text_label_megaCoinsAmount), "777K");

    // The coin shop works its amounts out itself: a raise while it is open shows when it opens
    // again, whatever the shop last wrote.
    top->BuyUnit();
    // Closing and opening again is what makes the coin shop work out its amounts anew.
    g.gui().Back();
    g.gui().OpenScreenExplicitly(ScreenId::CoinsShop);
    EXPECT_EQ(text(coins->text_label_instantCoinsAmount),
              NumberText::ToShortHandString(top->price() * 15));
    // No shop refresh has run since the second purchase, so the shop's own text still shows the
    // earlier amount while the coin shop shows the new one.
    EXPECT_EQ(text(g.shop().coin_Disc), "77.70K");
}

TEST(ShopRefresh, ACoinPackAtAPriceNearTheFloatLimitKeepsTheBalanceFinite) {
    Shop g;
    Unit* top = UnitManager::instance->MaxUnit();
    ASSERT_NE(top, nullptr);
    // 1e37 × 150 is 1.5e39, while the largest float is about 3.4e38; unbounded, the product would
    // become infinity.
    top->setPrice(1e37f);  // ×150 is past the largest float
    g.shop().UpdateShop();
    // The amount stops at the largest float, so what is granted below is still a finite number.
    EXPECT_EQ(g.shop().megaCoinsToBuy, std::numeric_limits<float>::max());
    g.data().setPlayerCoins(100);
    g.shop().MegaCoinsPurchasedSuccessfully();
    const double coins = g.data().playerCoins();
    EXPECT_TRUE(std::isfinite(coins));
    // Next to a number of this size the 100 coins held before vanish in rounding, even in a
    // double. The balance can therefore equal the limit exactly, which is why the check is not a
    // strict one.
    EXPECT_GE(coins, static_cast<double>(std::numeric_limits<float>::max()));
}

TEST(StarterPackOffer, DueRuleAndFirstShowing) {
    // levelNo 5 has MaxRange 50: due above 25 points; from levelNo 6 whatever the points.
    struct Due {
        int levelIndex, points;
        bool bought, due;
    };
    // Half of 50 is 25, so 25 points are not enough and 26 are. Index 5 is due with a single
    // point, index 3 is not due even with 40, and a pack already bought is not due however high
    // the level.
    for (const Due& d : {Due{4, 25, false, false}, Due{4, 26, false, true}, Due{5, 1, false, true},
                         Due{3, 40, false, false}, Due{9, 1, true, false}}) {
        SCOPED_TRACE("index " + std::to_string(d.levelIndex) + ", " + std::to_string(d.points) +
                     " points" + (d.bought ? ", bought" : ""));
        Shop g;
        if (d.bought) StarterPackManager::setStarterPackBought(true);
        g.data().setPlayerLevelValue(d.points);
        g.refresh(d.levelIndex);
        EXPECT_EQ(shown(g.shop().starterPackButton), d.due);
        // Shop marks the first showing as done, so even a due refresh must leave the main menu on
        // top.
        EXPECT_EQ(g.top(), ScreenId::MainMenu);
    }

    // The first due refresh opens the offer and starts its 24-hour window; the button waits for
    // the next refresh, which opens nothing.
    ShopGame g;
    // This part uses the plain ShopGame, because Shop would set the very flag whose first change
    // is being tested.
    g.load();
    g.init();
    ASSERT_FALSE(ShopManager::firstTime_StarterPackSHOWN());
    g.data().setPlayerCoins(1000);
    g.data().setCurrentPlayerLevelIndex(5);
    g.shop().UpdateShop();
    EXPECT_EQ(g.top(), ScreenId::StarterPack);
    EXPECT_TRUE(ShopManager::firstTime_StarterPackSHOWN());
    EXPECT_FALSE(shown(g.shop().starterPackButton));
    // The window is kept as its end time under the pack's key; an empty result would mean that it
    // was never started.
    const auto end = Coin2XManager::StoredTime(StarterPackManager::kTimeKey);
    ASSERT_TRUE(end.has_value());
    // The allowance of one second covers the time that passes between the refresh and this check.
    EXPECT_NEAR(end->secondsSince(engine::WallClock::now()), 24 * 3600.0, 1);
    EXPECT_EQ(text(g.shop().bonusCoin_SP), "3K");
    EXPECT_EQ(text(g.shop().bonusCoin_MP), "6K");
    // The stack size is noted with the offer already open, so an offer opened a second time would
    // show up as one more screen.
    const size_t stacked = g.stack();
    g.shop().UpdateShop();
    EXPECT_TRUE(shown(g.shop().starterPackButton));
    EXPECT_EQ(g.stack(), stacked);

    // The crate line: the levels the pack leads to, counted from 1.
    for (auto [level, line] : {std::pair{0, "Level 1 --> 3"}, std::pair{1, "Level 2 --> 4"},
                               std::pair{2, "Level 3 --> 5"}, std::pair{4, "Level 5 --> 5"}}) {
        // The pack raises the crate by two levels, up to stored level 4, which is shown as 5.
        // Stored level 1 reads "Level 2 --> 4", while a player already at the top sees "Level 5
        // --> 5".
        g.data().setCurrentBoxLevel(level);
        g.shop().UpdateShop();
        EXPECT_EQ(text(g.shop().boxLevel_SP), line);
    }
}

TEST(VideoOffers, CountTowardsTheirThresholdsAndNeverRemoveAds) {
    Shop g;
    adskit::videoReady(g.tw);
    GameData& d = g.data();
    // Asks for a video and then runs three frames, so the reward has arrived before the caller
    // reads the counts.
    auto watch = [&](int adsType) {
        g.shop().WatchBoxAdsVideo(adsType);
        g.tw.step(3);
    };

    // Better crates: 5, 10, 20 and 30 videos from levels 0 to 3, the count starting again.
    struct Step {
        int level, needed;
        const char* nextPrice;
        const char* nextProgress;
        const char* nextDisc;
    };
    for (const Step& s :
         {Step{0, 5, "$ 1.99", "0/10", "Level 2 --> 3"},
          Step{1, 10, "$ 2.99", "0/20", "Level 3 --> 4"},
          Step{2, 20, "$ 3.99", "0/30", "Level 4 --> 5"}, Step{3, 30, "", "", ""}}) {
        SCOPED_TRACE("crate level " + std::to_string(s.level));
        d.setCurrentBoxLevel(s.level);
        // Each step starts two videos short, so the first one shows that nothing is granted early
        // and the second reaches the limit exactly. At level 1 the count goes from 8 to 9, and the
        // next video makes the level 2 and the count 0.
        d.setPlayerBetterGratesVideoCount(s.needed - 2);
        watch(0);
        EXPECT_EQ(d.currentBoxLevel(), s.level);
        EXPECT_EQ(d.playerBetterGratesVideoCount(), s.needed - 1);
        watch(0);
        EXPECT_EQ(d.currentBoxLevel(), s.level + 1);
        EXPECT_EQ(d.playerBetterGratesVideoCount(), 0);
        // The texts checked here already describe the next upgrade, so the grant must have
        // refreshed the shop. Level 3 leads to the top level, where the offer is hidden and the
        // row's texts go unread.
        if (s.level < 3) {
            EXPECT_EQ(text(g.shop().betterCrate_Price), s.nextPrice);
            EXPECT_EQ(text(g.shop().betterGratesVideoText), s.nextProgress);
            EXPECT_EQ(text(g.shop().betterCrate_Disc), s.nextDisc);
        } else {
            EXPECT_FALSE(shown(g.shop().betterCrates));
        }
    }
    // At level 4 only the count grows.
    watch(0);
    // The loop ended at level 4 with the count at 0. With no further upgrade to reach, this video
    // is still counted but the level stays.
    EXPECT_EQ(d.currentBoxLevel(), 4);
    EXPECT_EQ(d.playerBetterGratesVideoCount(), 1);

    // The boosts come at exactly the tenth video; a count already past ten never sets them.
    struct Boost {
        // Pointers to GameData's getters and setters let one loop body test every kind of video
        // against its own count and boost.
        int adsType;
        int (GameData::*count)() const;
        void (GameData::*setCount)(int);
        int (GameData::*boost)() const;
        void (GameData::*setBoost)(int);
    };
    for (const Boost& b :
         {Boost{1, &GameData::playerFasterCreateVideoCount,
                &GameData::setPlayerFasterCreateVideoCount, &GameData::boxIAPMultiplier,
                &GameData::setBoxIAPMultiplier},
          Boost{2, &GameData::playerMoreMysteryVideoCount,
                &GameData::setPlayerMoreMysteryVideoCount, &GameData::giftProbMultiplier,
                &GameData::setGiftProbMultiplier},
          // Any other kind is more mystery too.
          Boost{7, &GameData::playerMoreMysteryVideoCount,
                &GameData::setPlayerMoreMysteryVideoCount, &GameData::giftProbMultiplier,
                &GameData::setGiftProbMultiplier}}) {
        SCOPED_TRACE("ads_type " + std::to_string(b.adsType));
        (d.*b.setBoost)(1);
        (d.*b.setCount)(8);
        watch(b.adsType);
        // Starting from 8, the ninth video must leave the boost at 1; the tenth then sets it to 2.
        EXPECT_EQ((d.*b.count)(), 9);
        EXPECT_EQ((d.*b.boost)(), 1);
        watch(b.adsType);
        EXPECT_EQ((d.*b.count)(), 10);
        EXPECT_EQ((d.*b.boost)(), 2);
        (d.*b.setBoost)(1);
        // The boost was put back to 1 by hand while the count stayed at ten. The eleventh video
        // moves only the count, which shows that the boost depends on reaching ten, not on being
        // at or above it.
        watch(b.adsType);
        EXPECT_EQ((d.*b.count)(), 11);
        EXPECT_EQ((d.*b.boost)(), 1);
    }
    // The key must not have been written at all, which is a stronger demand than the value reading
    // 0.
    EXPECT_FALSE(g.tw.prefs().hasKey(ShopManager::kRemoveAdsKey));
    EXPECT_EQ(d.removeAds(), 0);

    // No video ready: nothing counts.
    adskit::videoReady(g.tw, false);
    watch(1);
    // The 11 is left from the first row of the loop above; the other rows worked on the mystery
    // count.
    EXPECT_EQ(d.playerFasterCreateVideoCount(), 11);
}

// Every buy button of the shop's screens asks for its product, and its price tag is the store's.
TEST(ShopScreens, ButtonsAskForTheirProductsAtTheStoresPrices) {
    Shop g;
    // Index 7 is high enough for the land-fill offers to be active, and their buttons are among
    // those pressed below.
    g.refresh(7);
    // The crate upgrade's product depends on the level: stored level 2 asks for "bettercrates23",
    // the step from 2 to 3.
    g.data().setCurrentBoxLevel(2);
    g.shop().UpdateShop();
    auto& fake = g.tw.purchases();
    struct Case {
        ScreenId screen;
        const char* button;
        const char* product;
    };
    const Case cases[] = {
        {ScreenId::Shop, "Panel_Shop/Offer_BetterCrates/Button_UpgradeCrate", "bettercrates23"},
        {ScreenId::Shop, "Panel_Shop/Offer_FasterCrates/Button_BuyFasterCrates", "fastercrates"},
        {ScreenId::Shop, "Panel_Shop/Offer_MoreMystery/Button_BuyMoreMystery", "moremystery"},
        {ScreenId::Shop, "Panel_Shop/Offer_RemoveAds/Button_BuyRemoveAds", "removeads"},
        {ScreenId::Shop, "Panel_Shop/Offer_InstantCoins/Button_BuyInstantCoins", "instantcoins"},
        {ScreenId::Shop, "Panel_Shop/Offer_MegaCash/Button_BuyMegaCash", "megacash"},
        {ScreenId::Shop, "Panel_Shop/Offer_LandFill100/Button_BuyLandFill100", "landfill100"},
        {ScreenId::Shop, "Panel_Shop/Offer_LandFill300/Button_BuyLandFill300", "landfill300"},
        {ScreenId::Shop, "Panel_Shop/Offer_LandFill1000/Button_BuyLandFill1000", "landfill1000"},
        {ScreenId::CoinsShop, "Panel_CoinsShop/Offer_InstantCoins/Button_BuyInstantCoins",
         "instantcoins"},
        {ScreenId::CoinsShop, "Panel_CoinsShop/Offer_MegaCash/Button_BuyMegaCash", "megacash"},
        {ScreenId::StarterPack,
         "Panel_StarterPack/Window/StarterPackView/Button_BuyStarterPackView", "starterpack"},
        {ScreenId::VipMember, "Panel_VipMember/Window/Button_VipTrail", "vipmember"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        g.gui().OpenScreenExplicitly(c.screen);
        const size_t purchases = fake.purchases.size();
        press(g.at(c.button));
        // Exactly one new request per press; a button wired twice would add two.
        ASSERT_EQ(fake.purchases.size(), purchases + 1);
        EXPECT_EQ(fake.purchases.back(), kBase + c.product);
        EXPECT_EQ(g.top(), ScreenId::Loader);
        // Cancelling ends the open purchase before the next row asks for another. The loop after
        // the step then closes whatever is left on the stack, so each row starts from the main
        // menu.
        fake.fail(kBase + c.product, services::PurchaseFailureReason::UserCancelled);
        g.tw.step();
        while (g.top() != ScreenId::MainMenu) g.gui().Back();
    }
    // The mega pack's view is the screen's second tab.
    g.gui().OpenScreenExplicitly(ScreenId::StarterPack);
    // The mega pack's button belongs to the other view, so its tab is pressed first, as a player
    // would do.
    press(g.at("Panel_StarterPack/Window/Button_TryMegaPack"));
    press(g.at("Panel_StarterPack/Window/MegaPackView/Button_BuyMegaPackView"));
    EXPECT_EQ(fake.purchases.back(), kBase + "megapack");

    // The fixed price tags agree with the store's own list.
    const nlohmann::json store = engine::loadContentJson(services::kStoreProductsFile);
    for (const PriceTag& tag : shopPriceTags()) {
        // Without this flag a tag whose product is missing from the store's list would pass
        // unnoticed, since the price comparison would never run.
        bool found = false;
        for (const auto& p : store["products"])
            if (p["id"] == kBase + tag.product) {
                found = true;
                EXPECT_EQ(p["price"], tag.price) << tag.product;
            }
        EXPECT_TRUE(found) << tag.product;
    }
    // The crate upgrade has a different product and price at each level, so its text is read after
    // a refresh: level 0 is compared with "bettercrates01", level 3 with "bettercrates34".
    for (int level = 0; level < 4; ++level) {
        g.data().setCurrentBoxLevel(level);
        g.shop().UpdateShop();
        const std::string id =
            kBase + "bettercrates" + std::to_string(level) + std::to_string(level + 1);
        for (const auto& p : store["products"])
            if (p["id"] == id) {
                EXPECT_EQ(p["price"], text(g.shop().betterCrate_Price)) << id;
            }
    }
    EXPECT_EQ(label(g.at("Panel_Shop/Offer_MegaCash/Button_BuyMegaCash")), "$ 4.99");
}

TEST(ShopScreens, MainScreenButtonsAndTheWaitScreensClose) {
    Shop g;
    // The remove-ads button needs the first ad to have been seen. It also belongs to the levels
    // before the shop button takes over, and index 2 is levelNo 3.
    ShopManager::setFIRSTADIMPRESSIONSHOWN(true);
    g.refresh(2);
    auto& fake = g.tw.purchases();

    // The stand-alone remove-ads button asks first.
    press(g.at("Panel_MainMenu/" + std::string(kRemoveAdsButtonName)));
    ASSERT_EQ(g.top(), ScreenId::MessagePanel);
    auto* message = g.gui().CURRENTPANEL()->getComponent<MessagePanel>();
    EXPECT_EQ(text(message->title_Text), "REMOVE ADS");
    EXPECT_EQ(text(message->message_Text), "REMOVE ADDS PERMANENTLY ?");
    EXPECT_EQ(text(message->button_Text), "REMOVE");
    // Opening the question must not start a purchase; only its confirming button does.
    EXPECT_TRUE(fake.purchases.empty());
    press(message->textButton.get());
    EXPECT_EQ(g.top(), ScreenId::Loader);
    EXPECT_EQ(fake.purchases, std::vector<std::string>{kBase + "removeads"});

    // The wait screen can be closed; the payment that comes later still grants, closing nothing.
    press(g.at("Panel_Loader/Window/Button_Close"));
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    // The wait screen is gone by now. If the late payment closed a screen regardless, it would
    // take away one the player is using, and the stack would shrink.
    const size_t stacked = g.stack();
    fake.complete(kBase + "removeads");
    g.tw.step();
    EXPECT_EQ(g.data().removeAds(), 1);
    EXPECT_EQ(g.stack(), stacked);
    // The grant refreshes the shop as well, so the button disappears without a call from the test.
    EXPECT_FALSE(shown(g.shop().removeAdsButton));

    // From level 5 the shop button opens the shop.
    g.refresh(4);
    ASSERT_TRUE(shown(g.shop().shopButton));
    press(g.at("Panel_MainMenu/" + std::string(kShopButtonName)));
    EXPECT_EQ(g.top(), ScreenId::Shop);
    EXPECT_FALSE(shown(g.shop().removeAds)) << "ads are removed already";

    // The land-fill video offer of the shop pays ten fills.
    g.refresh(7);
    adskit::videoReady(g.tw);
    // The total is noted first, so the check measures what the video adds and does not depend on
    // how many fills the game starts with.
    const int fills = LandFillManager::Instance->TotalFills();
    press(g.at("Panel_Shop/Offer_LandFillWatch/Button_WatchLandFills"));
    g.tw.step(3);
    EXPECT_EQ(LandFillManager::Instance->TotalFills(), fills + LandFillManager::kVideoFills);
}

// The crate level each grant leads to, from different starting levels; every grant removes ads
// and refreshes the shop.
TEST(ShopGrants, CrateLevelsFromEachStart) {
    struct Case {
        const char* grant;
        std::function<void(ShopManager&)> run;
        int from, to;
    };
    auto starter = [](ShopManager& s) { s.StarterPackPurchasedSuccessfully(); };
    auto mega = [](ShopManager& s) { s.MegaPackPurchasedSuccessfully(); };
    auto vip = [](ShopManager& s) { s.VipMemberPackPurchasedSuccessfully(); };
    auto upgradeTo2 = [](ShopManager& s) { s.UpgradedCrateLevelSuccessfully(2); };
    // The starter pack adds two levels and stops at 4, so 3 leads to 4. The mega pack sets 4
    // whatever the start, even from 5. The VIP pack and the upgrade only raise to their own level:
    // the VIP pack takes 0 to 1 but leaves 2, and the upgrade to 2 leaves 3 as it is.
    const Case cases[] = {
        {"starter pack", starter, 0, 2},
        {"starter pack", starter, 2, 4},
        {"starter pack", starter, 3, 4},
        {"starter pack", starter, 4, 4},
        {"mega pack", mega, 1, 4},
        {"mega pack", mega, 5, 4},
        {"vip", vip, 0, 1},
        {"vip", vip, 2, 2},
        {"upgrade to 2", upgradeTo2, 3, 3},
        {"upgrade to 2", upgradeTo2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grant) + " from crate level " + std::to_string(c.from));
        Shop g;
        // The level is set without a refresh, so the offer's state checked at the end can only
        // come from the refresh made by the grant.
        g.data().setCurrentBoxLevel(c.from);
        const int refreshes = g.shop().updateShopCalls;
        c.run(g.shop());
        EXPECT_EQ(g.data().currentBoxLevel(), c.to);
        EXPECT_EQ(g.data().removeAds(), 1);
        // At least one refresh is required, not exactly one, so a grant may refresh more than
        // once.
        EXPECT_GT(g.shop().updateShopCalls, refreshes);
        // The crate offer stays up while there is a level left to buy and goes once the grant
        // reaches 4.
        EXPECT_EQ(g.shop().betterCrates->activeSelf(), c.to < 4);
    }
}
