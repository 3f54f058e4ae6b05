// Purchases on the whole game scene: the catalogue and its checks, requests, grants through the
// store's fake and the local simulation, and payments that survive a kill or a reload.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/platform.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/LandFillManager.h"
#include "game/board/SlotData.h"
#include "game/board/UnitManager.h"
#include "game/economy/GamePrefs.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StarterPackManager.h"
#include "game/economy/TKInAppPurchaseManager.h"
#include "game/scene/game_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/TutorialManager.h"
#include "services/settings.h"
#include "support/ads_kit.h"
#include "support/shop_game.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace Corvantis;
namespace fs = std::filesystem;
using IAP = TKInAppPurchaseManager;

namespace {

using Game = ShopGame;

// Cutting this prefix off an id leaves the short name by which the tests choose the grant to
// expect.
const std::string kBase = "com.jorrandel.pellwick.";

}  // namespace

// Each case damages its own copy of the real catalogue document, so the cases cannot affect one
// another. The parser must throw an AssetError, and its text must point to the damaged spot.
TEST(PurchaseCatalogue, HoldsEveryIdTheShopAsksForAndRefusesBrokenEntries) {
    const PurchaseCatalogue c = loadPurchaseCatalogue();
    EXPECT_EQ(c.products.size(), 15u);
    for (const auto& p : c.products) EXPECT_TRUE(p.purchaseSuccessAction) << p.ID;

    nlohmann::json good = engine::loadContentJson(kPurchasesFile);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        // Text that must occur in the error message: the name of the bad field, or the part of the
        // id whose entry is missing.
        const char* field;
    };
    const Case cases[] = {
        {"unknown grant",
         [](nlohmann::json& d) { d["products"][0]["purchaseSuccessAction"] = "Button_MoreCoins"; },
         "purchaseSuccessAction"},
        {"crate-upgrade entry missing",
         [](nlohmann::json& d) {
             auto& list = d["products"];
             for (auto it = list.begin(); it != list.end(); ++it)
                 if ((*it)["ID"] == kBase + "bettercrates23") {
                     // Erasing invalidates the iterator, so the loop has to end right after it.
                     list.erase(it);
                     break;
                 }
         },
         "bettercrates23"},
        {"land-fill button without entry",
         [](nlohmann::json& d) { d["landFillButtons"].push_back(50); }, "landfill50"},
        {"bad kind", [](nlohmann::json& d) { d["products"][0]["type"] = "Rental"; }, "type"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = good;
        c.breakIt(doc);
        try {
            parsePurchaseCatalogue(doc);
            ADD_FAILURE() << c.what << " passed the check";
        } catch (const engine::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(Purchases, RegistersTheCatalogueAndRefusesWhatItCannotSell) {
    Game g;
    g.load();
    auto& fake = g.tw.purchases();
    // The single call so far is the registration, and its text carries the product ids searched
    // for below.
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_NE(fake.calls[0].find(kBase + "bettercrates01"), std::string::npos);
    EXPECT_NE(fake.calls[0].find(kBase + "landfill1000"), std::string::npos);
    // The depth is compared as well as the top screen, since a wait screen left further down in
    // the stack would not show at the top.
    const size_t under = g.stack();

    // Before the store answers: the wait screen opens and closes within the call.
    g.iap().Purchase(kBase + "removeads");
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    EXPECT_EQ(g.stack(), under);
    EXPECT_TRUE(fake.purchases.empty());

    g.init();
    ASSERT_TRUE(IAP::IsInitialized());
    // Ids outside the catalogue open nothing: the bare base, another letter case.
    for (const std::string& id : {kBase + "bettercrates", kBase + "RemoveAds"}) {
        g.iap().Purchase(id);
        EXPECT_EQ(g.top(), ScreenId::MainMenu) << id;
    }
    // Products the store lacks or will not sell now: the wait screen closes again.
    fake.missing.insert(kBase + "megapack");
    fake.unavailable.insert(kBase + "megacash");
    g.shop().BuyMegaPack();
    g.shop().BuyMegaCoins();
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    // None of the refused attempts got as far as a purchase request, which is why the list can be
    // expected to hold exactly one id at the end.
    EXPECT_TRUE(fake.purchases.empty());

    g.shop().Button_RemoveAdsClicked();
    EXPECT_EQ(g.top(), ScreenId::Loader);
    EXPECT_EQ(fake.purchases, std::vector<std::string>{kBase + "removeads"});
}

// Every catalogue entry approved, cancelled and failed.
TEST(Purchases, EveryEntryGrantsOnlyWhenPaid) {
    const PurchaseCatalogue catalogue = loadPurchaseCatalogue();
    for (const auto& entry : catalogue.products) {
        // 0 is approved, 1 cancelled by the user, 2 a declined payment. Each outcome of each entry
        // gets its own folder, prefs file and game, so no grant carries over into the next run; 15
        // entries make 45 runs.
        for (int outcome = 0; outcome < 3; ++outcome) {
            SCOPED_TRACE(entry.ID + (outcome == 0   ? " approved"
                                     : outcome == 1 ? " cancelled"
                                                    : " failed"));
            TempDir dir("purchases_entry");
            const fs::path file = dir.path / "prefs.sqlite";
            Game g(file);
            g.load();
            g.init();
            GameData& d = g.data();
            // The base for the fixed sums below: 3000 after the starter pack means 2000 were
            // added, 6000 after the mega pack means 5000. An unpaid run must still show exactly
            // 1000.
            d.setPlayerCoins(1000);
            // The stand-alone button may show: the first store opening is behind the player.
            ShopManager::setFIRSTADIMPRESSIONSHOWN(true);
            g.shop().UpdateShop();
            ASSERT_TRUE(g.shop().removeAdsButton->activeSelf());
            // Read before the purchase, so nothing the grant changes can shift the expected
            // amount: 15 times this price for instantcoins, 150 times for megacash.
            const float top = ShopManager::TopUnitPrice();
            const int fills = LandFillManager::Instance->TotalFills();
            // The file as a kill would leave it when the store hears the payment is done.
            const fs::path copy = dir.path / "copy.sqlite";
            // Copying inside the callback freezes what had reached the disk at the moment of
            // confirmation. Without an overwrite option copy_file throws if the target exists, so
            // a second confirmation in the same run would not go unnoticed.
            g.tw.purchases().onConfirm = [&](const services::PurchaseReport&) {
                fs::copy_file(file, copy);
            };
            g.iap().Purchase(entry.ID);
            ASSERT_EQ(g.top(), ScreenId::Loader);
            if (outcome == 0)
                g.tw.purchases().complete(entry.ID);
            else
                g.tw.purchases().fail(
                    entry.ID, outcome == 1 ? services::PurchaseFailureReason::UserCancelled
                                           : services::PurchaseFailureReason::PaymentDeclined);
            g.tw.step(3);
            // The wait screen has to go in all three outcomes. Which screen follows is left open,
            // as it may differ between products.
            EXPECT_NE(g.top(), ScreenId::Loader);
            const bool paid = outcome == 0;
            // A search from the back that starts at position 0 can match only at the start, so
            // this is a prefix test. Land fills are set apart because they leave the ads on.
            const bool landFill = entry.ID.rfind(kBase + "landfill", 0) == 0;
            // The banner comes with the next screen unless ads went.
            g.gui().OpenScreenExplicitly(ScreenId::Settings);
            // The banner stays when nothing was paid and after a paid land fill. Any other paid
            // entry takes it away.
            EXPECT_EQ(adskit::bannerVisible(g.tw), !paid || landFill);
            g.gui().Back();
            if (paid) {
                // What the grant changed is on disk before the store hears it is done.
                ASSERT_TRUE(fs::exists(copy));
                // A second store opened on the copy sees what a restart after a kill would see,
                // and is compared with the live one key by key.
                engine::Prefs reopened;
                ASSERT_TRUE(reopened.open(copy));
                // One list serves every product: a key the grant did not touch only has to be
                // present or absent on both sides alike. Reading each key through three getters
                // makes it unnecessary to note the type of each.
                for (const std::string& key :
                     {d.key("playerCoins"), d.key("currentBoxLevel"), d.key("boxIAPMultiplier"),
                      d.key("giftProbMultiplier"), d.key("removeAds"),
                      std::string(ShopManager::kRemoveAdsKey), std::string("IsVipMember"),
                      std::string("LasthuiyuanTime"), std::string(StarterPackManager::kBoughtKey),
                      std::string(LandFillManager::kTotalFillsKey)}) {
                    EXPECT_EQ(reopened.hasKey(key), g.tw.prefs().hasKey(key)) << key;
                    EXPECT_EQ(reopened.getDouble(key), g.tw.prefs().getDouble(key)) << key;
                    EXPECT_EQ(reopened.getInt(key), g.tw.prefs().getInt(key)) << key;
                    EXPECT_EQ(reopened.getString(key), g.tw.prefs().getString(key)) << key;
                }
            }
            // RemoveAds must be absent here, not merely 0: a cancelled or declined payment may not
            // write the key at all.
            if (!paid) {
                EXPECT_EQ(d.playerCoins(), 1000);
                EXPECT_FALSE(g.tw.prefs().hasKey("RemoveAds"));
                EXPECT_EQ(d.currentBoxLevel(), 0);
                EXPECT_EQ(LandFillManager::Instance->TotalFills(), fills);
                continue;
            }
            // The fake names the payment tx1, as no id was passed to complete. It is first
            // answered as pending and then confirmed, each exactly once.
            EXPECT_EQ(g.tw.purchases().count("answer tx1 Pending"), 1u);
            EXPECT_EQ(g.tw.purchases().count("confirm tx1"), 1u);
            if (landFill) {
                // The digits after "landfill" are the number of fills: landfill100 raises the
                // total by 100.
                EXPECT_EQ(LandFillManager::Instance->TotalFills(),
                          fills + std::stoi(entry.ID.substr((kBase + "landfill").size())));
                EXPECT_FALSE(g.tw.prefs().hasKey("RemoveAds"));
                continue;
            }
            // Every shop grant removes ads for good, and both remove-ads offers go.
            EXPECT_EQ(g.tw.prefs().getInt("RemoveAds", 0), 1);
            EXPECT_EQ(d.removeAds(), 1);
            EXPECT_FALSE(GamePrefs::Instance().showAds());
            EXPECT_FALSE(g.shop().removeAds->activeSelf());
            EXPECT_FALSE(g.shop().removeAdsButton->activeSelf());
            const std::string id = entry.ID.substr(kBase.size());
            if (id == "instantcoins") {
                EXPECT_DOUBLE_EQ(d.playerCoins(), 1000 + top * 15);
            }
            if (id == "megacash") {
                EXPECT_DOUBLE_EQ(d.playerCoins(), 1000 + top * 150);
            }
            if (id == "starterpack") {
                EXPECT_EQ(d.playerCoins(), 3000);
                EXPECT_EQ(d.currentBoxLevel(), 2);
                EXPECT_TRUE(StarterPackManager::StarterPackBought());
            }
            if (id == "megapack") {
                EXPECT_EQ(d.playerCoins(), 6000);
                EXPECT_EQ(d.currentBoxLevel(), 4);
                EXPECT_EQ(d.boxIAPMultiplier(), 2);
                EXPECT_EQ(d.giftProbMultiplier(), 2);
                EXPECT_TRUE(StarterPackManager::StarterPackBought());
            }
            if (id == "fastercrates") {
                EXPECT_EQ(d.boxIAPMultiplier(), 2);
            }
            if (id == "moremystery") {
                EXPECT_EQ(d.giftProbMultiplier(), 2);
            }
            // The last digit of the id is the level reached, although the player starts at level
            // 0: bettercrates23 must end at 3.
            if (id.rfind("bettercrates", 0) == 0) {
                EXPECT_EQ(d.currentBoxLevel(), id.back() - '0');
            }
            if (id == "vipmember") {
                EXPECT_TRUE(DataProvider::IsVipMember());
                // Four days, 345600 seconds, with one second of tolerance because time passes
                // between the grant and this check.
                EXPECT_NEAR(DataProvider::RemendingTimeSpanForVip(), 4 * 86400.0, 1);
                EXPECT_EQ(d.currentBoxLevel(), 1);
                EXPECT_EQ(d.giftProbMultiplier(), 2);
            }
        }
    }
}

// A payment can complete long after its wait screen has gone, so a grant must not close whatever
// is on top. The parts go from an unrelated screen to the bare menu and then to the offer's own
// screen, the only one expected to close.
TEST(Purchases, LateCompletionsLeaveTheScreensAlone) {
    TempDir dir("purchases_late");
    Game g(dir.path / "prefs.sqlite");
    g.load();
    g.init();
    // A completion while another screen is on top grants and closes nothing.
    g.shop().BuyCoins();
    g.gui().OpenScreenExplicitly(ScreenId::Settings);
    const size_t stacked = g.stack();
    // Set to zero so that any coins at all prove the grant arrived.
    g.data().setPlayerCoins(0);
    g.tw.purchases().complete(kBase + "instantcoins");
    g.tw.step();
    EXPECT_EQ(g.top(), ScreenId::Settings);
    EXPECT_EQ(g.stack(), stacked);
    EXPECT_GT(g.data().playerCoins(), 0);

    // The VIP grant with only the main menu stacked (a completion after a restart) keeps it.
    while (g.top() != ScreenId::MainMenu) g.gui().Back();
    const size_t menu = g.stack();
    g.tw.purchases().complete(kBase + "vipmember");
    g.tw.step(3);
    EXPECT_TRUE(DataProvider::IsVipMember());
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    EXPECT_EQ(g.stack(), menu);

    // Bought from its own screen, the VIP offer closes.
    DataProvider::setIsVipMember(false);
    g.gui().OpenScreenExplicitly(ScreenId::VipMember);
    g.shop().Button_VipTrail();
    g.tw.purchases().complete(kBase + "vipmember");
    g.tw.step();
    EXPECT_EQ(g.top(), ScreenId::MainMenu);
    // The depth equals the one noted before the offer opened, so exactly the offer was closed and
    // nothing beneath it.
    EXPECT_EQ(g.stack(), menu);
}

// The purchase starts in one load of the scene and completes in the next. The manager stays the
// same object, and its grant has to reach the shop and the land fills of the new scene.
TEST(Purchases, AGrantAfterAReloadReachesTheLiveShop) {
    Game g;
    g.load();
    g.init();
    // Kept only to compare identity after the load; it is not dereferenced.
    IAP* first = IAP::Instance.get();
    g.shop().BuyCoins();
    ASSERT_TRUE(g.tw.world().loadScene(kGameSceneName));
    g.tw.step();
    EXPECT_EQ(IAP::Instance.get(), first) << "the manager survives the load";
    // The 11 characters cut off are "initialize " with its space, so this counts repeats of the
    // first call. One means that the reload did not register the catalogue again.
    EXPECT_EQ(g.tw.purchases().count("initialize " + g.tw.purchases().calls[0].substr(11)), 1u)
        << "registered once";
    g.data().setPlayerCoins(0);
    g.tw.purchases().complete(kBase + "instantcoins");
    g.tw.purchases().complete(kBase + "landfill100");
    // Read after both completions but before the step. Expecting 100 more afterwards relies on a
    // completion taking effect during the step and not inside complete.
    const int fills = LandFillManager::Instance->TotalFills();
    g.tw.step();
    EXPECT_DOUBLE_EQ(g.data().playerCoins(), ShopManager::TopUnitPrice() * 15);
    EXPECT_EQ(LandFillManager::Instance->TotalFills(), fills + 100);
}

// One transaction id is delivered three times, twice in the first run and once after a restart on
// the same file. Only the first delivery may change the coins.
TEST(Purchases, APaymentDeliveredAgainGrantsOnceAndIsSavedBeforeItIsAnswered) {
    TempDir dir("purchases_once");
    const fs::path file = dir.path / "prefs.sqlite";
    {
        // The block ends this game before the next one opens the same file.
        Game g(file);
        g.load();
        g.init();
        g.data().setPlayerCoins(0);
        g.tw.purchases().complete(kBase + "instantcoins", "txA");
        g.tw.step(3);
        const double paid = g.data().playerCoins();
        EXPECT_GT(paid, 0);
        // The key joins the prefix and the transaction id. The record of a granted payment thus
        // lies in the same store as the coins it brought.
        EXPECT_TRUE(g.tw.prefs().hasKey(std::string(IAP::kGrantedPrefix) + "txA"));

        g.tw.purchases().complete(kBase + "instantcoins", "txA");
        g.tw.step(3);
        EXPECT_EQ(g.data().playerCoins(), paid);
        // Two confirmations for one grant: a repeated delivery pays nothing, but the store still
        // gets its answer.
        EXPECT_EQ(g.tw.purchases().count("confirm txA"), 2u);
    }
    {
        // The next run: the same transaction again after a kill still pays nothing.
        Game g(file);
        g.load();
        g.init();
        const double before = g.data().playerCoins();
        g.tw.purchases().complete(kBase + "instantcoins", "txA");
        g.tw.step();
        EXPECT_EQ(g.data().playerCoins(), before);
        EXPECT_EQ(g.tw.prefs().getInt("RemoveAds", 0), 1) << "lasting grants survive the restart";
    }
}

// The local store: headless outcomes, and payments kept in the data folder until answered.
TEST(PurchaseSimulation, OutcomesAndPaymentsKeptAcrossRuns) {
    TempDir dir("purchases_sim");
    // Each call stands for one run of the program, with a new game over the same prefs file and
    // data folder. The folder, the removal of the fake and the outcome are set before the load, so
    // the purchase code starts up with the local store.
    auto run = [&](services::PurchaseOutcome outcome, const std::function<void(Game&)>& body) {
        Game g(dir.path / "prefs.sqlite");
        g.tw.world().service<engine::Platform>().setDataDir(dir.path);
        g.tw.world().service<services::PurchaseServices>().install(nullptr);
        g.tw.world().service<services::ServiceSettings>().purchaseOutcome = outcome;
        g.load();
        g.tw.step(4);
        // A failed assertion leaves only this lambda: the body is skipped, while the runs after it
        // still take place.
        ASSERT_TRUE(IAP::IsInitialized());
        body(g);
    };
    const fs::path pending = dir.path / services::kPendingPurchasesFile;
    // A file that is not there counts as zero payments; otherwise the top-level entries of its
    // JSON are counted.
    auto pendingCount = [&] {
        std::ifstream in(pending);
        return in ? nlohmann::json::parse(in).size() : 0u;
    };
    // The four runs build on one another and must keep their order. A cancelled and a failed
    // purchase come first, then one left pending, then the run that receives it.
    run(services::PurchaseOutcome::Cancel, [&](Game& g) {
        g.shop().BuyStarterPack();
        g.tw.step();
        EXPECT_NE(g.top(), ScreenId::Loader);
        EXPECT_FALSE(StarterPackManager::StarterPackBought());
    });
    run(services::PurchaseOutcome::Fail, [&](Game& g) {
        g.shop().BuyStarterPack();
        g.tw.step();
        EXPECT_NE(g.top(), ScreenId::Loader);
        EXPECT_FALSE(StarterPackManager::StarterPackBought());
    });
    // Paid, but the report never came in this run (a kill): on disk, nothing granted yet.
    run(services::PurchaseOutcome::Pending, [&](Game& g) {
        g.shop().BuyStarterPack();
        g.tw.step(3);
        EXPECT_FALSE(StarterPackManager::StarterPackBought());
        // Exactly one entry also shows that the cancelled and the failed purchase left nothing in
        // the file.
        EXPECT_EQ(pendingCount(), 1u);
    });
    // The next start delivers it once and the store forgets it.
    run(services::PurchaseOutcome::Approve, [&](Game& g) {
        // Nothing has been bought in this run yet, so the pack can only come from the payment kept
        // by the previous one, delivered during the load and the first steps.
        EXPECT_TRUE(StarterPackManager::StarterPackBought());
        EXPECT_EQ(pendingCount(), 0u);
        g.data().setPlayerCoins(0);
        g.shop().BuyCoins();
        g.tw.step(5);
        EXPECT_GT(g.data().playerCoins(), 0);
        EXPECT_EQ(pendingCount(), 0u);
    });
}

// A store that cannot get the grant to disk: none at all, or one whose writes fail while another
// connection holds the file. The payment stays the store's and the player hears it will come.
TEST(Purchases, AGrantNotOnDiskIsNotAnsweredAndIsGrantedOnceAtTheNextStart) {
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "a failing write" : "no file");
        TempDir dir("purchases_unsaved");
        const fs::path file = dir.path / "prefs.sqlite";
        double granted = 0;
        {
            // Declared first, so it still holds the file when the game's store saves at its end.
            std::unique_ptr<sqlite3, int (*)(sqlite3*)> other(nullptr, sqlite3_close);
            // The empty path gives a store without a file. In the other pass the file exists and
            // is locked further down.
            Game g(withFile ? file : fs::path{});
            g.load();
            g.init();
            g.data().setPlayerCoins(1000);
            // Flushing succeeds only with a file, hence the comparison with withFile. It also puts
            // the 1000 coins on disk before the lock is taken, and the next start reads them back.
            ASSERT_EQ(g.tw.prefs().flush(), withFile);
            if (withFile) {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
                // Ownership passes over right after opening, so the connection is closed at the
                // end of the block. Closing rolls back the open transaction and frees the file for
                // the next game.
                other.reset(db);
                // IMMEDIATE takes SQLite's write lock at once instead of at the first write, so
                // the game's own writes fail for as long as this connection lives.
                ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            g.shop().BuyCoins();
            g.tw.purchases().complete(kBase + "instantcoins", "txA");
            g.tw.step(3);
            granted = g.data().playerCoins();
            EXPECT_GT(granted, 1000) << "the grant shows in this run";
            // The pending answer goes out, but the confirmation must not: once confirmed, the
            // payment would not be delivered again, and a grant held only in memory would be lost
            // with this run.
            EXPECT_EQ(g.tw.purchases().count("answer txA Pending"), 1u);
            EXPECT_EQ(g.tw.purchases().count("confirm txA"), 0u);
            ASSERT_EQ(g.top(), ScreenId::MessagePanel);
            auto* message = g.gui().CURRENTPANEL()->getComponent<MessagePanel>();
            EXPECT_EQ(message->title_Text->text, IAP::kCompletedLaterTitle);
            EXPECT_EQ(message->message_Text->text, IAP::kCompletedLaterText);

            // Delivered again in the same run: not paid twice, still not answered, and the
            // player, told already, is not asked to close the dialog again.
            g.gui().Back();
            g.tw.purchases().complete(kBase + "instantcoins", "txA");
            g.tw.step(3);
            EXPECT_EQ(g.data().playerCoins(), granted);
            EXPECT_EQ(g.tw.purchases().count("confirm txA"), 0u);
            EXPECT_NE(g.top(), ScreenId::MessagePanel);
        }
        // The next start can save: the store delivers the payment again, it is granted once
        // and only then answered.
        Game g(file);
        g.load();
        g.init();
        // Only this pass has a balance on disk to compare. Without a file the first game saved
        // nothing.
        if (withFile) {
            EXPECT_EQ(g.data().playerCoins(), 1000) << "nothing of it reached the disk";
        }
        // Both passes go back to the balance from which granted was reached, so the new grant has
        // to arrive at the same figure.
        g.data().setPlayerCoins(1000);
        // The first delivery grants and is confirmed, the second is only confirmed: the coins stay
        // at granted while the count goes from 1 to 2.
        for (int delivery = 0; delivery < 2; ++delivery) {
            g.tw.purchases().complete(kBase + "instantcoins", "txA");
            g.tw.step(3);
            EXPECT_EQ(g.data().playerCoins(), granted);
            EXPECT_EQ(g.tw.purchases().count("confirm txA"), delivery + 1u);
        }
        // The grant could be saved this time, so the message about a later completion must not
        // appear.
        EXPECT_NE(g.top(), ScreenId::MessagePanel);
    }
}
