// The local store on its own: payments kept in the data folder's pending file, delivered again at
// a start a share a frame, and a payment it cannot keep there never taken.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/platform.h"
#include "services/purchases/purchase_service.h"
#include "services/settings.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using namespace services;

namespace {

const std::string kCoins = "com.jorrandel.pellwick.instantcoins";

// Records what the store says; answers every report with `answer`, after `cost` of busy work.
struct Recorder : PurchaseListener {
    std::weak_ptr<StoreController> controller;  // the store holds this listener
    std::vector<PurchaseReport> reports;
    std::vector<PurchaseFailureReason> failures;
    ProcessingResult answer = ProcessingResult::Complete;
    std::chrono::microseconds cost{0};

    void OnInitialized(std::shared_ptr<StoreController> c,
                       std::shared_ptr<StoreExtensions>) override {
        controller = std::move(c);
    }
    void OnInitializeFailed(InitializationFailureReason) override { ADD_FAILURE(); }
    ProcessingResult ProcessPurchase(const PurchaseReport& r) override {
        const auto until = std::chrono::steady_clock::now() + cost;
        while (std::chrono::steady_clock::now() < until) {
        }
        reports.push_back(r);
        return answer;
    }
    void OnPurchaseFailed(const StoreProduct&, PurchaseFailureReason why) override {
        failures.push_back(why);
    }
};

// One run of the store on a data folder; it opens at the first frame.
struct StoreRun {
    TestWorld tw;
    std::shared_ptr<Recorder> store = std::make_shared<Recorder>();
    explicit StoreRun(const fs::path& dir) {
        tw.world().service<engine::Platform>().setDataDir(dir);
        auto& services = tw.world().service<PurchaseServices>();
        services.install(nullptr);  // the simulation, not the test fake
        PurchaseConfiguration config;
        config.AddProduct(kCoins, ProductType::Consumable);
        services.service().Initialize(store, config);
    }
    StoreController& controller() { return *store->controller.lock(); }
    void buy() { controller().InitiatePurchase(*controller().WithID(kCoins)); }
};

nlohmann::json pendingFile(const fs::path& dir) {
    std::ifstream in(dir / kPendingPurchasesFile);
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

}  // namespace

TEST(PurchaseSimulationStore, EarlierPaymentsGoOutAShareAFrameAndTheFileIsRewrittenOnceAFrame) {
    TempDir dir("purchase_sim_many");
    const int count = 2000;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"productId", kCoins}, {"transactionId", "tx" + std::to_string(i)}});
    std::ofstream(dir.path / kPendingPurchasesFile) << list.dump();

    // Every replacement of the file is a rename onto its name.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path.c_str(), IN_MOVED_TO), 0);
    auto rewrites = [&] {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        ssize_t len;
        while ((len = read(watch, buf, sizeof buf)) > 0)
            for (char* p = buf; p < buf + len;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len && std::string(e->name) == kPendingPurchasesFile) ++n;
                p += sizeof(inotify_event) + e->len;
            }
        return n;
    };

    StoreRun run(dir.path);
    // Each report costs 20 us: all of them in one frame would take 40 ms.
    run.store->cost = std::chrono::microseconds(20);
    size_t delivered = 0;
    int frames = 0;
    while (frames < 1000 && (delivered < count || !pendingFile(dir.path).empty())) {
        run.tw.step();
        ++frames;
        const size_t now = run.store->reports.size();
        EXPECT_LE(now - delivered, 500u) << "frame " << frames << " took over 10 ms of reports";
        EXPECT_LE(rewrites(), 1) << "frame " << frames;
        delivered = now;
    }
    close(watch);
    EXPECT_GT(frames, 4);
    std::map<std::string, int> seen;
    for (const auto& r : run.store->reports) ++seen[r.transactionId];
    EXPECT_EQ(seen.size(), size_t(count));
    for (const auto& [tx, n] : seen) EXPECT_EQ(n, 1) << tx;
    EXPECT_EQ(pendingFile(dir.path), nlohmann::json::array());
}

TEST(PurchaseSimulationStore, APaymentItCannotKeepIsNotTakenAndAnAnswerItCannotWriteIsNotFinal) {
    TempDir dir("purchase_sim_write");
    // A folder where the new file would go: the write fails whoever runs the test. It holds a
    // file, so the store's clean-up of a failed write cannot remove it.
    const fs::path block = dir.path / (std::string(kPendingPurchasesFile) + ".tmp");
    const auto blockWrites = [&] {
        fs::create_directory(block);
        std::ofstream(block / "kept") << "x";
    };
    PurchaseReport kept;
    {
        StoreRun run(dir.path);
        run.tw.step();
        blockWrites();
        run.buy();
        run.tw.step(2);
        EXPECT_TRUE(run.store->reports.empty());
        EXPECT_EQ(run.store->failures, std::vector{PurchaseFailureReason::Unknown});
        EXPECT_FALSE(fs::exists(dir.path / kPendingPurchasesFile));

        fs::remove_all(block);
        run.store->answer = ProcessingResult::Pending;
        run.buy();
        run.tw.step(2);
        ASSERT_EQ(run.store->reports.size(), 1u);
        kept = run.store->reports[0];
        EXPECT_EQ(pendingFile(dir.path).size(), 1u);

        // Confirmed, but the file cannot lose it, nor at the store's last write as the game
        // goes: it stays for the next start.
        blockWrites();
        run.controller().ConfirmPendingPurchase(kept);
        run.tw.step(2);
        EXPECT_EQ(pendingFile(dir.path).size(), 1u);
    }
    EXPECT_EQ(pendingFile(dir.path).size(), 1u);
    fs::remove_all(block);
    StoreRun next(dir.path);
    next.tw.step(3);
    ASSERT_EQ(next.store->reports.size(), 1u);
    EXPECT_EQ(next.store->reports[0].transactionId, kept.transactionId);
    EXPECT_EQ(pendingFile(dir.path), nlohmann::json::array());
}

// A confirmation heard as the game goes, with no frame after it, still leaves the file.
TEST(PurchaseSimulationStore, AnAnswerHeardAsTheGameGoesLeavesTheFile) {
    TempDir dir("purchase_sim_last");
    {
        StoreRun run(dir.path);
        run.tw.step();
        run.store->answer = ProcessingResult::Pending;
        run.buy();
        run.tw.step(2);
        ASSERT_EQ(run.store->reports.size(), 1u);
        ASSERT_EQ(pendingFile(dir.path).size(), 1u);
        run.controller().ConfirmPendingPurchase(run.store->reports[0]);
    }
    EXPECT_EQ(pendingFile(dir.path), nlohmann::json::array());
}
