// The unit store on the whole game scene: which rows it offers at each opening, buying and
// earning units, the gift box button, the store badge, and the settings screen's hidden corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/ui.h"
#include "game/board/Box.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/economy/GiftBoxTimer.h"
#include "game/economy/Item_UnitStore.h"
#include "game/economy/Script_Secret_SettingsScreen.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/economy/UnitStore.h"
#include "game/scene/game_scene.h"
#include "game/scene/screens_scene.h"
#include "game/scene/store_scene.h"
#include "game/screens/AchievementsManager.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/SFXManager.h"
#include "game/screens/TutorialManager.h"
#include "services/analytics.h"
#include "support/ads_kit.h"
#include "support/test_world.h"

using namespace Corvantis;
using engine::Object;

namespace {

// A returning player on the real game scene with an empty board.
class StoreGame {
  public:
    // Declared first, so the world exists before the constructor reloads the board content, and it
    // is destroyed last.
    TestWorld tw;
    const BoardContent& content;
    std::shared_ptr<services::AnalyticsFake> analytics;

    // Prepares the stored state only; no scene runs yet. Tests set coins, levels and prices
    // between this and launch(), so that the scene starts from them. The content is reloaded for
    // every game, which keeps a price raised in one test out of the next.
    StoreGame()
        : content(reloadBoardContent()), analytics(std::make_shared<services::AnalyticsFake>()) {
        engine::Audio::reset();
        tw.world().service<services::AnalyticsSlot>().install(analytics);
        for (SlotData* s : content.slots) s->setType(SlotType::Empty);
        TutorialManager::setTUT_1_COMPLETE(true);
        TutorialManager::setTUT_2_COMPLETE(true);
        tw.prefs().setInt("USERCONSENT", 1);
    }
    ~StoreGame() { engine::Audio::reset(); }

    // Loads the scene, lets analytics report that it is available, and runs 0.3 seconds to let the
    // start settle. It returns void because ASSERT_TRUE leaves the function with a bare return.
    // Anything that needs a manager's instance, such as fillBoard(), belongs after it.
    void launch() {
        registerGameScene(tw.world(), GameOptions{});
        ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
        analytics->answer(services::DependencyStatus::Available);
        tw.run(0.3f);
    }

    GameData& data() { return *content.gameData; }
    GUIManager& gui() { return *GUIManager::Instance(); }
    ScreenId top() { return gui().CURRENTSCREENNAME(); }
    Object* canvas() { return tw.scene().find("Canvas"); }
    Object* panel(ScreenId id) { return findPanel(canvas(), id); }
    // Looks the component up through its panel rather than through UnitStore::instance, which
    // stays null until the store is first opened.
    UnitStore& store() { return *panel(ScreenId::Store)->getComponent<UnitStore>(); }
    // The step gives the opened store a frame to bring its rows up to date before a test reads
    // them.
    void openStore() {
        gui().OpenScreenExplicitly(ScreenId::Store);
        tw.step();
    }
    // Takes a position in the full row list, counted from 0, while rowOf() takes a unit id.
    // Position 0 is the row that sells unit 1.
    Item_UnitStore& row(int index) { return *store().lockedItems[static_cast<size_t>(index)]; }
    // The row selling the unit.
    Item_UnitStore& rowOf(int unitId) {
        for (auto& h : store().lockedItems)
            if (h->id() == unitId) return *h;
        throw std::runtime_error("no row sells unit " + std::to_string(unitId));
    }

    // Ids of the available rows that show, in list order, and those drawn unlocked.
    std::vector<int> shownIds() {
        // The available list also keeps rows that have been hidden, so the active check is what
        // leaves only those on show. The order is that in which rows joined, not that of their
        // ids.
        std::vector<int> out;
        for (auto& h : store().availableitems)
            if (h->object()->activeSelf()) out.push_back(h->id());
        return out;
    }
    // Walks the full list, so the ids come out in row order. Hidden rows are left out even where
    // the test would hold for them.
    std::vector<int> idsWhere(bool (*test)(Item_UnitStore&)) {
        std::vector<int> out;
        for (auto& h : store().lockedItems)
            if (h->object()->activeSelf() && test(*h)) out.push_back(h->id());
        return out;
    }

    int freeSlots() { return GridManager::instance->FREESLOTS(); }
    // Uses the game's own test button to drop crates; the full-board tests rely on it leaving no
    // free slot.
    void fillBoard() { BoxManager::instance->Button_TestSpawn(); }
    std::vector<Box*> crates(BoxType type) {
        std::vector<Box*> out;
        for (Box* b : tw.scene().findComponents<Box>())
            if (b->boxType == type) out.push_back(b);
        return out;
    }
    int count(const std::string& event) {
        const auto events = analytics->events();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    std::string messageTitle() {
        return panel(ScreenId::MessagePanel)->getComponent<MessagePanel>()->title_Text->text;
    }
    std::string messageText() {
        return panel(ScreenId::MessagePanel)->getComponent<MessagePanel>()->message_Text->text;
    }
    // Counts by clip name since the audio reset in the constructor, so plays caused by the launch
    // would be included.
    size_t clipPlays(int clip) {
        return engine::Audio::recording()->playCount(
            SFXManager::instance->soundClips[static_cast<size_t>(clip)]->name);
    }
    // Makes a reward video available that, once tapped, stays open until finishVideo() ends it.
    // Tests use the gap to change the board or the screen before the reward arrives. Call it after
    // the launch and before the tap.
    void videoHeld() { tw.ads().vendor->ready[adskit::kRewardPlacement] = true; }
    // Reports the video as watched to the end, then runs 0.4 seconds so the reward is handed out
    // before the test looks.
    void finishVideo() {
        tw.ads().vendor->finish(services::ShowResult::Finished);
        tw.run(0.4f);
    }
};

// This and the two helpers below read a row's state from which of its objects is active, so they
// check what the player sees.
bool unlocked(Item_UnitStore& r) {
    return r.buy_Button->activeSelf();
}
bool offersVideo(Item_UnitStore& r) {
    return r.free_Button->activeSelf();
}
bool markedNew(Item_UnitStore& r) {
    return r.new_Item->activeSelf();
}

}  // namespace

// ---- opening ------------------------------------------------------------------------------------

TEST(UnitStore, OpensOnlyWhenThePlayerOpensItAndTheFirstOpeningShowsNoInterstitial) {
    StoreGame g;
    g.tw.prefs().setInt("AdsCounter", 100);  // the next counted opening shows one
    g.launch();
    // An ad is loaded on purpose: the zero shows after the first opening then mean that the store
    // held back, not that there was nothing to show.
    adskit::interstitialReady(g.tw);
    EXPECT_EQ(UnitStore::instance.get(), nullptr) << "nothing of the store ran at load";
    EXPECT_FALSE(ShopManager::FIRSTADIMPRESSIONSHOWN());

    // Through the main screen's store button, as the player opens it.
    Object* button = g.panel(ScreenId::MainMenu)->find("BottomUI/Button_Store");
    g.tw.clickObject(button);
    EXPECT_EQ(g.top(), ScreenId::Store);
    EXPECT_EQ(UnitStore::instance.get(), &g.store());
    EXPECT_TRUE(ShopManager::FIRSTADIMPRESSIONSHOWN());
    g.tw.run(1);
    EXPECT_EQ(adskit::interstitialShows(g.tw), 0u);

    // The store has to be closed in between, so that the second call is a real opening and reaches
    // the counter that was preset to 100.
    g.gui().Back();
    g.openStore();
    g.tw.run(1);
    EXPECT_EQ(adskit::interstitialShows(g.tw), 1u) << "later openings go through the counter";
}

// The stored state to start from and the unit ids expected after one opening. The shown ids are in
// the order rows joined the list; the other three are in row order.
struct AvailabilityCase {
    const char* name;
    int crateLevel, highest;
    bool badgeStored;
    std::vector<int> shown, unlockedIds, video, marked;
};
void PrintTo(const AvailabilityCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreAvailability : public ::testing::TestWithParam<AvailabilityCase> {};

// A highest unit of 8 puts units 1 to 5 on sale, and the third row from the end, unit 3, is
// offered for a video. A highest of 5 gives two rows, too few for a third from the end, so no
// video is offered.
TEST_P(StoreAvailability, RowsFollowTheCrateLevelAndTheHighestUnit) {
    const AvailabilityCase& c = GetParam();
    StoreGame g;
    g.data().setCurrentBoxLevel(c.crateLevel);
    g.data().setHighestUnitUnlocked(c.highest);
    // Written before the launch, since the new mark needs the flag to be stored already when the
    // store opens.
    if (c.badgeStored) StoreChangeIcon::setStoreItemStatus(true);
    g.launch();
    g.openStore();
    EXPECT_EQ(g.shownIds(), c.shown);
    EXPECT_EQ(g.idsWhere(unlocked), c.unlockedIds);
    EXPECT_EQ(g.idsWhere(offersVideo), c.video);
    EXPECT_EQ(g.idsWhere(markedNew), c.marked);
    // Every row of the crate levels passed is hidden; the rest not on sale read "????".
    const int rows = static_cast<int>(g.store().lockedItems.size());
    for (int i = 0; i < std::min(c.crateLevel, rows - 1); ++i)
        EXPECT_FALSE(g.row(i).object()->activeSelf()) << i;
    // At such a level the last row is itself on sale, so there is no locked row left to look at.
    if (c.crateLevel >= rows - 1) return;
    Item_UnitStore& locked = g.row(rows - 1);
    EXPECT_TRUE(locked.object()->activeSelf());
    EXPECT_EQ(locked.itemName_Text->text, "????");
    EXPECT_TRUE(locked.locked_Button->activeSelf());
    EXPECT_TRUE(locked.default_Image->activeSelf());
}

// Row i sells unit i + 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreAvailability,
    ::testing::Values(
        AvailabilityCase{"NewGame", 0, 0, false, {1}, {1}, {}, {}},
        AvailabilityCase{"Highest5", 0, 5, false, {1, 2}, {1, 2}, {}, {}},
        AvailabilityCase{
            "Highest6ThreeRowsTheFirstForAVideo", 0, 6, false, {1, 2, 3}, {1, 2, 3}, {1}, {}},
        AvailabilityCase{"FiveRowsTheThirdForAVideoAndTheBadge",
                         0,
                         8,
                         true,
                         {1, 2, 3, 4, 5},
                         {1, 2, 3, 4, 5},
                         {3},
                         {5}},
        // At crate level 2 the rows of levels 0 and 1 and every unit up to 2 are gone; the
        // crate level's row came first, so the third from the end is unit 2's hidden row.
        AvailabilityCase{"CrateLevel2", 2, 8, true, {3, 4, 5}, {3, 4, 5}, {}, {5}},
        AvailabilityCase{"BadgeOnlyTwoAboveTheCrateLevel", 2, 7, true, {3, 4}, {3, 4}, {}, {4}},
        AvailabilityCase{
            "BadgeNeedsTheStoredFlag", 0, 8, false, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {3}, {}},
        // A stored crate level beyond the rows reads as the last row's.
        AvailabilityCase{"CrateLevelBeyondTheRows", 99, 0, false, {35}, {35}, {}, {}},
        AvailabilityCase{"CrateLevelBelowZero", -3, 0, false, {1}, {1}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitStore, RowsReachedStayAndEachOpeningAddsTheNewOnes) {
    StoreGame g;
    g.launch();
    g.openStore();
    EXPECT_EQ(g.shownIds(), std::vector<int>{1});
    g.gui().Back();
    g.data().setHighestUnitUnlocked(6);
    g.data().setCurrentBoxLevel(1);
    g.openStore();
    // The crate level's row (unit 2) joins first, then unit 3; unit 1's row is hidden for good.
    EXPECT_EQ(g.shownIds(), (std::vector<int>{2, 3}));
    // Unit 1's row is hidden but not taken out of the list, so three entries stand behind the two
    // rows on show. The third from the end is counted with it included.
    EXPECT_EQ(g.store().availableitems.size(), 3u);
    EXPECT_EQ(g.idsWhere(offersVideo), std::vector<int>{}) << "the free row is unit 1's, hidden";
}

TEST(UnitStore, GiftLookAndBadgeFromLevelFive) {
    for (const int levelNo : {4, 5}) {
        SCOPED_TRACE(levelNo);
        StoreGame g;
        // The stored index starts at 0, so level 5 is index 4.
        g.data().setCurrentPlayerLevelIndex(levelNo - 1);
        g.launch();
        // Clears the badge after the launch, so a flag found later can only have been set by
        // opening the store.
        StoreChangeIcon::Instance->ShowStoreChangeIcon(false);
        g.openStore();
        const bool open = levelNo >= 5;
        EXPECT_EQ(g.store().GiftBoxUnLocked->activeSelf(), open);
        EXPECT_EQ(g.store().GiftBoxLocked->activeSelf(), !open);
        EXPECT_EQ(StoreChangeIcon::storeItemStatus(), open);
        // Below level five the key must be missing altogether, not stored as false.
        EXPECT_EQ(g.tw.prefs().hasKey("storeItemStatus"), open);
    }
}

// ---- the badge ----------------------------------------------------------------------------------

TEST(StoreBadge, StoredFlagShowsTheBadgeAtStartAndFalseDeletesIt) {
    StoreGame g;
    StoreChangeIcon::setStoreItemStatus(true);
    g.launch();
    StoreChangeIcon& icon = *StoreChangeIcon::Instance;
    EXPECT_TRUE(icon.storeChangeIcon->activeSelf());
    EXPECT_EQ(icon.storeChangeIcon->parent()->name(), "Button_Store");
    icon.ShowStoreChangeIcon(false);
    // Turning the badge off deletes the key, and turning it on stores 1, so a leftover 0 would
    // fail here.
    EXPECT_FALSE(g.tw.prefs().hasKey("storeItemStatus"));
    EXPECT_FALSE(icon.storeChangeIcon->activeSelf());
    icon.ShowStoreChangeIcon(true);
    EXPECT_EQ(g.tw.prefs().getInt("storeItemStatus", 0), 1);
    EXPECT_TRUE(icon.storeChangeIcon->activeSelf());
}

// ---- buying -------------------------------------------------------------------------------------

TEST(UnitStore, PriceEqualToTheCoinsBuysARaisedPriceThatCompounds) {
    StoreGame g;
    Unit& flint = *g.content.units[1];
    // Price and coins are made equal to test the boundary: exactly enough must still buy, and
    // leaves 0 coins.
    flint.setPrice(4500);
    g.data().setPlayerCoins(4500);
    g.launch();
    g.openStore();
    Item_UnitStore& r = g.rowOf(1);
    EXPECT_EQ(r.price_Text->text, "4.50K");
    auto* image = r.buy_Button->getComponent<engine::Image>();
    EXPECT_EQ(image->sprite, r.buySprites[0]) << "affordable look";
    EXPECT_TRUE(r.buyText->activeSelf());
    // Read beforehand, because the test checks the step of one and not a total.
    const int bought = AchievementsManager::ACH_DATA_ITEMSBOUGHT();

    g.tw.clickObject(r.buy_Button.get());
    EXPECT_EQ(g.data().playerCoins(), 0);
    EXPECT_EQ(r.price_Text->text, "5.18K");
    const auto unitCrates = g.crates(BoxType::UnitSpawner);
    ASSERT_EQ(unitCrates.size(), 1u);
    EXPECT_EQ(unitCrates[0]->unit(), &flint);
    EXPECT_EQ(AchievementsManager::ACH_DATA_ITEMSBOUGHT(), bought + 1);
    EXPECT_EQ(g.count("ItemPurchased"), 1);
    EXPECT_EQ(g.clipPlays(static_cast<int>(Sound::ItemPurchased)), 1u);
    EXPECT_EQ(g.top(), ScreenId::Store);
    // The button's look follows the coins on a later frame, so a step is needed before the sprite
    // is read.
    g.tw.step();
    EXPECT_EQ(image->sprite, r.buySprites[1]) << "nothing left to pay with";
    EXPECT_FALSE(r.buyText->activeSelf());

    // Enough for the raised price of 5180, so only the price change is under test in the second
    // purchase.
    g.data().setPlayerCoins(10000);
    g.tw.clickObject(r.buy_Button.get());
    EXPECT_EQ(r.price_Text->text, "5.96K") << "each purchase raises the last price";
    // Both purchases multiply by the same factor, 5180 / 4500. The first takes 4500 to 5180 and
    // the second takes 5180 to about 5962.76, shown as 5.96K. Adding the same 680 again would give
    // 5860 and fail.
    EXPECT_FLOAT_EQ(flint.price(), 5180.0f * 5180.0f / 4500.0f);
}

TEST(UnitStore, TooFewCoinsPlaysTheClipAndOpensTheCoinShop) {
    StoreGame g;
    // One coin short, the closest case that must be refused.
    g.data().setPlayerCoins(119);  // Flint costs 120
    g.launch();
    const int free = g.freeSlots();
    g.openStore();
    Item_UnitStore& r = g.rowOf(1);
    EXPECT_EQ(r.buy_Button->getComponent<engine::Image>()->sprite, r.buySprites[1]);
    g.tw.clickObject(r.buy_Button.get());
    EXPECT_EQ(g.clipPlays(Item_UnitStore::kTooFewCoinsClip), 1u);
    EXPECT_EQ(g.top(), ScreenId::CoinsShop);
    // Three panels are open: the main menu, the store and the coin shop on top. Backing out of the
    // shop therefore leads to the store again.
    EXPECT_EQ(g.gui().navPanel.size(), 3u) << "over the store";
    EXPECT_EQ(g.data().playerCoins(), 119);
    // A refused purchase must leave the coins, the board and the price as they were.
    EXPECT_EQ(g.freeSlots(), free);
    EXPECT_FLOAT_EQ(g.content.units[1]->price(), 120);
}

struct FullBoardCase {
    const char* name;
    bool vip;
    bool video;  // the free-unit button, otherwise the buy button
};
void PrintTo(const FullBoardCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreFullBoard : public ::testing::TestWithParam<FullBoardCase> {};

TEST_P(StoreFullBoard, ClosesTheStoreAndOffersVipOrSaysSorry) {
    const FullBoardCase& c = GetParam();
    StoreGame g;
    // Well above the price of 120, so a refusal can only come from the full board.
    g.data().setPlayerCoins(1000);
    // Six is what gives unit 1 its video button, which half of the cases tap.
    g.data().setHighestUnitUnlocked(6);
    if (c.vip) {
        DataProvider::setIsVipMember(true);
        // One day after the world's start time, so the stored reminder still lies ahead throughout
        // the test.
        DataProvider::setRemindVIPTime(TestWorld::startTime().addSeconds(86400));
    }
    g.launch();
    // A video is ready in every case, so the zero shows below prove that the land was checked
    // before any ad was started.
    adskit::videoReady(g.tw);
    g.fillBoard();
    // Without this check a board with room left would let the purchase through and the failures
    // below would mislead.
    ASSERT_EQ(g.freeSlots(), 0);
    g.openStore();
    Item_UnitStore& r = g.rowOf(1);
    g.tw.clickObject(c.video ? r.free_Button.get() : r.buy_Button.get());
    g.tw.run(1);
    EXPECT_FALSE(g.panel(ScreenId::Store)->activeSelf());
    if (c.vip) {
        EXPECT_EQ(g.top(), ScreenId::MessagePanel);
        EXPECT_EQ(g.messageTitle(), "SORRY");
        EXPECT_EQ(g.messageText(), "NOT ENOUGH LAND!");
    } else {
        EXPECT_EQ(g.top(), ScreenId::VipMember);
    }
    // Only the video button reports the missing land to analytics; the buy button does not.
    EXPECT_EQ(g.count("LandNotAvailable"), c.video ? 1 : 0);
    EXPECT_EQ(g.data().playerCoins(), 1000);
    EXPECT_EQ(adskit::videoShows(g.tw), 0u);
    EXPECT_FLOAT_EQ(g.content.units[1]->price(), 120);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFullBoard,
                         ::testing::Values(FullBoardCase{"BuyNotVip", false, false},
                                           FullBoardCase{"BuyVip", true, false},
                                           FullBoardCase{"VideoNotVip", false, true},
                                           FullBoardCase{"VideoVip", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- units for a video --------------------------------------------------------------------------

TEST(UnitStore, FreeUnitByVideo) {
    StoreGame g;
    g.data().setHighestUnitUnlocked(6);  // units 1 to 3 on sale, unit 1 for a video
    g.launch();
    g.openStore();
    Item_UnitStore& r = g.rowOf(1);
    ASSERT_TRUE(r.free_Button->activeSelf());

    // No video: the dialog says so.
    g.tw.clickObject(r.free_Button.get());
    EXPECT_EQ(g.clipPlays(static_cast<int>(Sound::ButtonTap)), 1u);
    EXPECT_EQ(g.top(), ScreenId::MessagePanel);
    EXPECT_EQ(g.messageTitle(), "VIDEO NOT AVAILABLE");
    EXPECT_EQ(g.messageText(), "TRY AGAIN LATER !");
    // Closes the dialog, so the second tap reaches the store's button again.
    g.gui().Back();

    // A watched video drops a free-video crate with the unit; the price stays.
    adskit::videoReady(g.tw);
    g.tw.clickObject(r.free_Button.get());
    g.tw.run(1);
    // An earned unit comes in a FreeVideo crate, while a bought one comes in a UnitSpawner crate,
    // so the two can be told apart on the board.
    const auto earned = g.crates(BoxType::FreeVideo);
    ASSERT_EQ(earned.size(), 1u);
    EXPECT_EQ(earned[0]->unit(), g.content.units[1]);
    EXPECT_EQ(g.count("VideoBoxEarned"), 1);
    EXPECT_FLOAT_EQ(g.content.units[1]->price(), 120);
    EXPECT_EQ(g.top(), ScreenId::Store);
}

TEST(UnitStore, AFreeUnitWhoseVideoPaysOnAFullBoardSaysSorry) {
    StoreGame g;
    g.data().setHighestUnitUnlocked(6);
    g.launch();
    g.videoHeld();
    g.openStore();
    g.tw.clickObject(g.rowOf(1).free_Button.get());
    // The order matters: there was land at the tap, so the video started, and the board fills only
    // while it is open. The land has to be checked again when the video pays.
    g.fillBoard();  // crates dropped while the video played
    g.finishVideo();
    EXPECT_EQ(g.crates(BoxType::FreeVideo).size(), 0u);
    // The event counts units delivered, not videos watched, so it stays at zero here.
    EXPECT_EQ(g.count("VideoBoxEarned"), 0);
    EXPECT_EQ(g.top(), ScreenId::MessagePanel);
    EXPECT_EQ(g.messageTitle(), "SORRY");
    EXPECT_EQ(g.messageText(), "NOT ENOUGH LAND!");
}

// ---- the gift box -------------------------------------------------------------------------------

struct GiftCase {
    const char* name;
    // The three inputs: whether the gift's wait is over, whether the board has no room, and
    // whether a reward video is available.
    bool ready, fullBoard, video;
    ScreenId top;
    size_t gifts;
    bool timerReset;
};
void PrintTo(const GiftCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreGift : public ::testing::TestWithParam<GiftCase> {};

TEST_P(StoreGift, Branches) {
    const GiftCase& c = GetParam();
    StoreGame g;
    g.data().setCurrentPlayerLevelIndex(4);  // level 5: the gift is open
    g.launch();
    GiftBoxTimer& gift = *GiftBoxTimer::instance;
    // The gift is available right after the launch, so resetting its timer is what creates the
    // not-ready cases.
    if (!c.ready) gift.ResetTimer();
    if (c.video) adskit::videoReady(g.tw);
    if (c.fullBoard) g.fillBoard();
    g.openStore();
    // Taken after the store has opened and just before the tap, so the second that runs next must
    // lower it if the timer was left alone.
    const double before = gift.remaingSeconds;
    g.tw.clickObject(g.panel(ScreenId::Store)->find("GiftBoxUnLocked/Button_FreeGift"));
    g.tw.run(1);
    EXPECT_EQ(g.top(), c.top);
    if (c.top == ScreenId::MessagePanel) {
        EXPECT_EQ(g.messageText(), "NOT ENOUGH LAND!");
    }
    if (c.top != ScreenId::Store) {
        // The main menu and the new screen make two; three would mean the store was still open
        // underneath.
        EXPECT_EQ(g.gui().navPanel.size(), 2u) << "the store closed";
    }
    EXPECT_EQ(g.crates(BoxType::Gift).size(), c.gifts);
    if (c.timerReset) {
        EXPECT_FALSE(gift.giftAvailable);
        // One second has run since the tap, so the remaining time may already be a little under
        // the full wait; the margin of two seconds covers that.
        EXPECT_GT(gift.remaingSeconds, GiftBoxTimer::kWaitSeconds - 2) << "the next in an hour";
    } else {
        // A gift that could not be placed stays available, and one earned by video does not
        // restart the wait for the free one.
        EXPECT_EQ(gift.giftAvailable, c.ready);
        if (!c.ready) {
            EXPECT_LT(gift.remaingSeconds, before) << "the timer keeps running";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreGift,
    ::testing::Values(
        GiftCase{"ReadyWithLand", true, false, false, ScreenId::GiftBoxSuccess, 1, true},
        GiftCase{"ReadyOnAFullBoard", true, true, true, ScreenId::MessagePanel, 0, false},
        GiftCase{"NotReadyByVideo", false, false, true, ScreenId::GiftBoxSuccess, 1, false},
        GiftCase{"NotReadyNoVideo", false, false, false, ScreenId::Store, 0, false},
        GiftCase{"NotReadyOnAFullBoard", false, true, true, ScreenId::Store, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitStore, AVideoGiftLateUnderAnotherScreenLeavesItAndOnAFullBoardSaysSorry) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        StoreGame g;
        g.data().setCurrentPlayerLevelIndex(4);
        g.launch();
        // Makes the free gift unavailable, so that the button has to go through the video.
        GiftBoxTimer::instance->ResetTimer();
        g.videoHeld();
        g.openStore();
        g.tw.clickObject(g.panel(ScreenId::Store)->find("GiftBoxUnLocked/Button_FreeGift"));
        // The player left the store for the settings before the video paid.
        g.gui().Back();
        g.gui().OpenScreenExplicitly(ScreenId::Settings);
        if (full) g.fillBoard();
        // The reward arrives while the settings are on top; it must open its screen over them and
        // must not close them as it would the store.
        g.finishVideo();
        EXPECT_EQ(g.crates(BoxType::Gift).size(), full ? 0u : 1u);
        EXPECT_EQ(g.top(), full ? ScreenId::MessagePanel : ScreenId::GiftBoxSuccess);
        if (full) {
            EXPECT_EQ(g.messageTitle(), "SORRY");
        }
        g.gui().Back();
        EXPECT_EQ(g.top(), ScreenId::Settings) << "the screen under it stays";
    }
}

// ---- content ------------------------------------------------------------------------------------

TEST(StoreContent, RowsAreCheckedAgainstTheUnitsAndTheCrateLevels) {
    // The unit count comes from the loaded board content, so adding or removing units moves the
    // limit for the rows' ids.
    const int units = static_cast<int>(reloadBoardContent().units.size());
    EXPECT_NO_THROW(parseStoreContent(engine::loadContentJson(kStoreFile), units));
    // Each text breaks one rule: no list at all, only four rows, an id beyond the units, a
    // negative id, a string, and a fraction.
    for (const char* bad :
         {R"({})", R"({"lockedItems": [1, 2, 3, 4]})", R"({"lockedItems": [1, 2, 3, 4, 36]})",
          R"({"lockedItems": [1, 2, 3, 4, -1]})", R"({"lockedItems": [1, 2, 3, 4, "5"]})",
          R"({"lockedItems": [1, 2, 3, 4, 5.5]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseStoreContent(nlohmann::json::parse(bad), units), engine::AssetError);
    }
}

// ---- the hidden settings ------------------------------------------------------------------------

TEST(SecretSettings, TheCombinationPoursCoinsUntilAnotherTapOrTheNextShowing) {
    StoreGame g;
    g.launch();
    Object* corners = g.panel(ScreenId::Settings)->findChild(kSecretSettingsName);
    // In a build without the hidden corners the test checks that they are missing and ends here.
    // The code below is compiled in either build, so the names it uses must exist in both.
    if constexpr (!kSecretSettingsBuilt) {
        EXPECT_EQ(corners, nullptr) << "only debug builds have it";
        return;
    }
    ASSERT_NE(corners, nullptr);
    // The counts are read from the content file, so changing the combination needs no change here.
    // Their order must match the corner names below, since one index serves both.
    const std::array<int, 4> taps =
        parseSecretSettings(engine::loadContentJson(kSecretSettingsFile));
    const char* names[] = {"Button_TopLeft", "Button_TopRight", "Button_BottomLeft",
                           "Button_BottomRight"};
    auto tapCorner = [&](size_t i) { g.tw.clickObject(corners->findChild(names[i])); };
    g.gui().OpenScreenExplicitly(ScreenId::Settings);
    g.tw.step();

    // In any order: the last corners first.
    for (size_t i = 4; i-- > 0;)
        for (int n = 0; n < taps[i]; ++n) tapCorner(i);
    const double granted = g.data().playerCoins();
    // Only a lower bound, because the coins may already pour for some frames while the last tap is
    // being handled. The exact check starts from the amount read here.
    EXPECT_GE(granted, 1e24);
    g.tw.step(3);
    // Three frames must add exactly three portions. Amounts near 1e24 are far beyond the whole
    // numbers a double holds exactly, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(
        g.data().playerCoins(),
        granted + 3 * static_cast<double>(Script_Secret_SettingsScreen::kCoinsPerFrame));

    tapCorner(0);
    // Read after the tap has been handled, so coins added during it do not count against the stop.
    const double stopped = g.data().playerCoins();
    g.tw.step(3);
    EXPECT_EQ(g.data().playerCoins(), stopped) << "one more tap stops it";

    // Shown again, the counts start from nothing.
    g.gui().Back();
    g.gui().OpenScreenExplicitly(ScreenId::Settings);
    for (size_t i = 0; i + 1 < 4; ++i)
        for (int n = 0; n < taps[i]; ++n) tapCorner(i);
    // One tap short at the last corner, with the other three complete. Counts kept from the first
    // showing would let the coins move again.
    for (int n = 0; n + 1 < taps[3]; ++n) tapCorner(3);
    g.tw.step(3);
    EXPECT_EQ(g.data().playerCoins(), stopped);
}

TEST(SecretSettings, TheCombinationIsCheckedAtLoad) {
    EXPECT_NO_THROW(parseSecretSettings(engine::loadContentJson(kSecretSettingsFile)));
    // The bad texts are a missing corner, a negative count, and all zeros, a combination that
    // would be met without a single tap.
    for (const char* bad :
         {R"({"taps": {"topLeft": 1, "topRight": 1, "bottomLeft": 1}})",
          R"({"taps": {"topLeft": -1, "topRight": 1, "bottomLeft": 1, "bottomRight": 1}})",
          R"({"taps": {"topLeft": 0, "topRight": 0, "bottomLeft": 0, "bottomRight": 0}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseSecretSettings(nlohmann::json::parse(bad)), engine::AssetError);
    }
}
