// The local store: products and prices from content/, a purchase window above the game when
// there is a display, the headless outcome setting otherwise. Payments not yet answered are kept
// in the data folder and delivered again at the next start.
#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/assets.h"
#include "engine/console.h"
#include "engine/data_file.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/purchases/purchase_service.h"
#include "services/settings.h"

namespace services {

// Matches the exact, case-sensitive spelling; other text gives nullopt, so the caller decides what
// an unknown name means.
std::optional<ProductType> parseProductType(std::string_view name) {
    if (name == "Consumable") return ProductType::Consumable;
    if (name == "NonConsumable") return ProductType::NonConsumable;
    if (name == "Subscription") return ProductType::Subscription;
    return std::nullopt;
}

// ServiceSettings::set uses this to check purchaseOutcome and turns nullopt into its error
// message, so a new outcome needs a name here and in that message.
std::optional<PurchaseOutcome> parsePurchaseOutcome(std::string_view name) {
    if (name == "approve") return PurchaseOutcome::Approve;
    if (name == "cancel") return PurchaseOutcome::Cancel;
    if (name == "fail") return PurchaseOutcome::Fail;
    if (name == "pending") return PurchaseOutcome::Pending;
    return std::nullopt;
}

namespace {

constexpr int kOverlayOrder = 30500;  // above the game and its ad overlays
// Time budget for redelivery in one frame: 4 ms is about a quarter of a frame at 60 frames a
// second.
constexpr std::chrono::milliseconds kDeliveryShare{4};
// Far above any real list (20,000 payments take under 2 MB), so a cap never sets payments aside.
constexpr std::uintmax_t kPendingFileCap = 64 * 1024 * 1024;

// Both anchors go to the same point, so the rect keeps the given size instead of stretching with
// its parent. The backdrop in buildOverlay sets its own anchors because it has to stretch.
void place(engine::Object* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
    auto& r = o->rect();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeOffset = size;
}

engine::Text* label(engine::Object* parent, std::string name, std::string text, engine::Vec2 pos,
                    engine::Vec2 size, int fontSize, engine::Color color) {
    engine::Object* o = parent->createChild(std::move(name));
    place(o, {0.5f, 0.5f}, pos, size);
    auto* t = o->addComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

// The store side's own product list: title and price by id.
std::vector<StoreProduct> loadStoreProducts() {
    // Only id, title and price are read here. The type keeps its default until start() overwrites
    // it with the one the game registered.
    std::vector<StoreProduct> out;
    const nlohmann::json doc = engine::loadContentJson(kStoreProductsFile);
    const engine::AssetReader root(std::string("content/") + kStoreProductsFile, doc);
    const engine::AssetReader list = root.child("products");
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::AssetReader p = list.at(i);
        StoreProduct sp;
        sp.id = p.str("id");
        if (sp.id.empty()) p.fail("id", "must not be empty");
        sp.title = p.str("title");
        sp.price = p.str("price");
        out.push_back(std::move(sp));
    }
    return out;
}

// Holds the catalogue, the unanswered payments and the purchase window. It must be owned by a
// shared_ptr, because posted work and button handlers reach it through weak_from_this() and the
// listener receives it through shared_from_this().
class SimStore : public StoreController, public std::enable_shared_from_this<SimStore> {
  public:
    explicit SimStore(engine::World& world) : world_(world) {}
    // The stale check keeps a run that changed no payments from touching the disk, which also
    // leaves an unreadable list under its own name.
    ~SimStore() override {
        if (auto* o = overlay_.get()) o->destroy();
        // Answers heard as the game quit leave the file too, though no frame came after them.
        if (fileStale_) writePending();
    }

    // Builds the catalogue and reads the old payments at once, but tells the listener in posted
    // work, so nothing is called back before start() returns. The catalogue is the overlap of the
    // game's list and the store's: price and title come from the store, the type from the game.
    void start(std::shared_ptr<PurchaseListener> listener, const PurchaseConfiguration& config) {
        listener_ = std::move(listener);
        const auto known = loadStoreProducts();
        for (const auto& [id, type] : config.products) {
            auto it = std::find_if(known.begin(), known.end(),
                                   [&](const StoreProduct& k) { return k.id == id; });
            if (it == known.end()) continue;  // the store has no such product
            // A repeated id keeps its first entry: registered as Consumable and then as
            // NonConsumable, it stays Consumable.
            if (WithID(id)) continue;
            StoreProduct p = *it;
            p.type = type;
            products_.push_back(std::move(p));
        }
        pendingFile_ = engine::Platform::current().dataDir() / kPendingPurchasesFile;
        pending_ = readPending();
        // Must be filled before the first write, since writePending() drops each payment whose
        // transaction is not in open_.
        for (const auto& r : pending_) open_.insert(r.transactionId);
        post([](SimStore& s) {
            // With an empty catalogue the old payments are not delivered, but they stay in
            // pending_ and in the file for a later start.
            if (s.products_.empty()) {
                s.listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
                return;
            }
            // Comes before any redelivery, so the listener already has the controller it needs to
            // confirm a report it leaves Pending.
            s.listener_->OnInitialized(s.shared_from_this(), s.extensions_);
            // Payments of an earlier run that were never answered.
            s.redeliver_.assign(s.pending_.begin(), s.pending_.end());
            // The first batch goes out in this same posted call; deliverSome() posts itself again
            // for the rest.
            s.deliverSome();
        });
    }

    // The pointer leads into products_, which grows only in start(), so it stays valid for the
    // store's life once the listener has been initialized.
    const StoreProduct* WithID(const std::string& id) const override {
        for (const auto& p : products_)
            if (p.id == id) return &p;
        return nullptr;
    }

    // Looks the product up again by id and works from the store's own copy. The result is never
    // given directly: refusals, cancellations and reports all reach the listener through post().
    void InitiatePurchase(const StoreProduct& product) override {
        const StoreProduct* p = WithID(product.id);
        if (!p || !p->availableToPurchase) {
            // Passes on the caller's product, because p may be null here.
            fail(product, PurchaseFailureReason::ProductUnavailable);
            return;
        }
        // One window at a time. Headless runs never set asking_, so purchases there are resolved
        // one after another without this refusal.
        if (asking_) {
            fail(*p, PurchaseFailureReason::ExistingPurchasePending);
            return;
        }
        if (!engine::Platform::current().headless()) {
            asking_ = *p;
            buildOverlay(*p);
            return;
        }
        // Without a ServiceSettings service in the world, the purchase is approved. The setting is
        // read at each purchase, so a change applies to the next one.
        PurchaseOutcome outcome = PurchaseOutcome::Approve;
        if (auto* s = world_.findService<ServiceSettings>()) outcome = s->purchaseOutcome;
        resolve(*p, outcome);
    }

    void ConfirmPendingPurchase(const PurchaseReport& report) override {
        // Has to come before finish(): the kill must find the payment still open and in the file,
        // so that the next start delivers it again.
        killAt(ServiceSettings::PurchaseKill::AfterGrant);
        finish(report);
    }

    // The window's Buy and Cancel.
    void answer(bool buy) {
        // A second click finds asking_ empty and does nothing, so one window gives at most one
        // payment.
        if (!asking_) return;
        // Copied out because the reset on the next line destroys the product that asking_ holds.
        const StoreProduct p = *asking_;
        asking_.reset();
        if (auto* o = overlay_.get()) o->destroy();
        overlay_.reset();
        resolve(p, buy ? PurchaseOutcome::Approve : PurchaseOutcome::Cancel);
    }

  private:
    // Queues fn on the world without keeping the store alive: if the store is gone when the work
    // runs, the work is dropped. Lambdas passed here should capture by value, since the caller's
    // locals are gone by then.
    void post(std::function<void(SimStore&)> fn) {
        std::weak_ptr<SimStore> weak = weak_from_this();
        world_.post([weak, fn = std::move(fn)] {
            if (auto self = weak.lock()) fn(*self);
        });
    }

    void fail(const StoreProduct& p, PurchaseFailureReason why) {
        post([p, why](SimStore& s) { s.listener_->OnPurchaseFailed(p, why); });
    }

    // Cancel and Fail take no payment and only post a failure. Approve and Pending both record the
    // payment on disk; Pending then stops without a report, so the payment is first heard of at
    // the next start.
    void resolve(const StoreProduct& p, PurchaseOutcome outcome) {
        switch (outcome) {
            case PurchaseOutcome::Cancel:
                fail(p, PurchaseFailureReason::UserCancelled);
                return;
            case PurchaseOutcome::Fail:
                fail(p, PurchaseFailureReason::PaymentDeclined);
                return;
            case PurchaseOutcome::Approve:
            case PurchaseOutcome::Pending:
                break;
        }
        // The payment is taken only once it is on disk, before anyone hears of it; a payment the
        // store cannot keep is not taken at all.
        PurchaseReport r{p.id, newTransactionId()};
        pending_.push_back(r);
        // Before the write, because writePending() would otherwise treat the new payment as
        // answered and leave it out of the file.
        open_.insert(r.transactionId);
        fileStale_ = true;
        if (!writePending()) {
            // The new payment is still the last element: the write may have removed answered ones
            // before it, but it keeps the order and r is open.
            pending_.pop_back();
            open_.erase(r.transactionId);
            fail(p, PurchaseFailureReason::Unknown);
            return;
        }
        killAt(ServiceSettings::PurchaseKill::AfterPayment);
        if (outcome == PurchaseOutcome::Approve) post([r](SimStore& s) { s.report(r); });
    }

    // An answer other than Complete leaves the payment in open_ and in the file until
    // ConfirmPendingPurchase() or the next start.
    void report(const PurchaseReport& r) {
        if (listener_->ProcessPurchase(r) != ProcessingResult::Complete) return;
        killAt(ServiceSettings::PurchaseKill::AfterGrant);
        finish(r);
    }

    // Earlier runs' payments go out a few milliseconds' worth a frame, so a long list never
    // holds up a frame.
    void deliverSome() {
        if (redeliver_.empty()) return;
        const auto start = std::chrono::steady_clock::now();
        // Reports at least one payment per call, so the list shrinks even when a single report
        // uses up the whole budget. The clock is checked between reports, so one slow listener
        // call can run past 4 ms.
        do {
            const PurchaseReport r = std::move(redeliver_.front());
            redeliver_.pop_front();
            report(r);
        } while (!redeliver_.empty() && std::chrono::steady_clock::now() - start < kDeliveryShare);
        if (!redeliver_.empty()) post([](SimStore& s) { s.deliverSome(); });
    }

    // A crash at this moment, when the settings ask for one.
    void killAt(ServiceSettings::PurchaseKill moment) {
        auto* s = world_.findService<ServiceSettings>();
        if (!s || s->purchaseKill != moment) return;
        engine::Console::warning("purchases: killed as the settings ask");
        // SIGKILL cannot be caught, so no destructor runs and ~SimStore() cannot write the file.
        // What is on disk at this moment is what the next start finds.
        std::raise(SIGKILL);
    }

    // Answered payments leave the file together at the next frame: one rewrite however many
    // were answered.
    void finish(const PurchaseReport& r) {
        // An unknown or already answered transaction erases nothing, so confirming the same report
        // twice is harmless.
        if (open_.erase(r.transactionId) == 0) return;
        fileStale_ = true;
        if (writePosted_) return;
        writePosted_ = true;
        post([](SimStore& s) {
            s.writePosted_ = false;
            // A purchase made in between may already have written the file and cleared fileStale_;
            // its write dropped the answered payments too.
            if (s.fileStale_) s.writePending();
        });
    }

    // The counter tells apart two payments within one microsecond; the time tells runs apart, as
    // the counter starts again at 0. The first id of a run ends in "-1", the second in "-2".
    std::string newTransactionId() {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return fmt::format("sim-{}-{}",
                           std::chrono::duration_cast<std::chrono::microseconds>(now).count(),
                           ++counter_);
    }

    // A missing file is the normal first start and gives an empty list. A file that cannot be read
    // or is not a list also gives an empty one, but sets broken_, so the next write moves it aside
    // instead of replacing it.
    std::vector<PurchaseReport> readPending() const {
        std::vector<PurchaseReport> out;
        const engine::DataFileRead read = engine::readDataFile(pendingFile_, kPendingFileCap);
        if (read.status == engine::DataFileRead::Status::Missing) return out;
        if (!read.ok()) {
            engine::Console::error("purchases: " + read.why + "; kept as it is, nothing delivered");
            broken_ = true;
            return out;
        }
        // With exceptions turned off, bad JSON becomes a discarded value, which is not an array
        // and so ends in the branch below.
        const nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, false);
        if (!doc.is_array()) {
            engine::Console::error("purchases: " + pendingFile_.string() +
                                   " is not a list of purchases; kept as it is, nothing delivered");
            broken_ = true;
            return out;
        }
        for (const auto& e : doc) {
            if (!e.is_object() || !e.contains("productId") || !e.contains("transactionId") ||
                !e["productId"].is_string() || !e["transactionId"].is_string())
                continue;
            out.push_back(
                {e["productId"].get<std::string>(), e["transactionId"].get<std::string>()});
        }
        return out;
    }

    static bool taken(const std::string& path) {
        std::error_code ec;
        // Looks at the link itself rather than its target, so a dangling symlink also counts as a
        // used name.
        return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    }

    // Written whole to a new file and renamed over the old, so a kill leaves one or the other.
    // False when the file still holds what it held.
    bool writePending() {
        if (broken_) {
            // Never overwrite a file we could not read, nor one set aside before: either may
            // hold payments. The lock on the data folder keeps other games from the names.
            std::string aside = pendingFile_.string() + ".unreadable";
            // Tries "purchases-pending.json.unreadable" first, then the same name with "-1", "-2"
            // and so on until one is free, because a rename could replace an existing file.
            for (int n = 1; taken(aside); ++n)
                aside = pendingFile_.string() + ".unreadable-" + std::to_string(n);
            std::error_code ec;
            std::filesystem::rename(pendingFile_, aside, ec);
            if (ec) {
                engine::Console::error("purchases: cannot set " + pendingFile_.string() +
                                       " aside (" + ec.message() + "); it is left as it is");
                return false;
            }
            engine::Console::warning("purchases: the unreadable list is kept as " + aside);
            // The old file is out of the way, so later writes go straight to the normal name.
            broken_ = false;
        }
        // Answered payments leave memory here, not in finish(). With A, B and C pending and B
        // answered, the file gets A and C in their old order.
        std::erase_if(pending_,
                      [&](const PurchaseReport& r) { return !open_.count(r.transactionId); });
        std::string text = "[";
        for (const auto& r : pending_) {
            // Longer than "[" means an entry was already added, so a comma is due. With nothing
            // pending the file is "[]", which readPending() accepts.
            if (text.size() > 1) text += ',';
            text += "{\"productId\":";
            text += nlohmann::json(r.productId).dump();
            text += ",\"transactionId\":";
            text += nlohmann::json(r.transactionId).dump();
            text += '}';
        }
        text += "]\n";
        // Next to the real file, so the rename stays within one file system and can replace it in
        // one step.
        const auto tmp = pendingFile_.string() + ".tmp";
        std::error_code ec;
        {
            std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
            out << text;
            // Buffered data may fail only when it reaches the disk, so the stream is flushed
            // before its state is checked.
            out.flush();
            if (!out) {
                out.close();
                std::filesystem::remove(tmp, ec);
                engine::Console::error("purchases: cannot write " + tmp);
                return false;
            }
        }
        std::filesystem::rename(tmp, pendingFile_, ec);
        if (ec) {
            std::filesystem::remove(tmp, ec);
            engine::Console::error("purchases: cannot write " + pendingFile_.string());
            return false;
        }
        // Cleared only on success. After a failed write the flag stays set, and the next finish(),
        // purchase or the destructor tries again.
        fileStale_ = false;
        return true;
    }

    void buildOverlay(const StoreProduct& p) {
        engine::Object* o = world_.scene().createObject("PurchaseOverlay");
        // The window has to survive a scene change: asking_ stays set until answer() is called,
        // and further purchases are refused until then.
        o->keepOnLoad();
        o->addComponent<engine::Canvas>()->sortingOrder = kOverlayOrder;
        engine::Object* back = o->createChild("Image_PurchaseBackdrop");
        auto& br = back->rect();
        br.anchorMin = {0, 0};
        br.anchorMax = {1, 1};
        back->addComponent<engine::Image>()->color = {0, 0, 0, 0.7f};
        engine::Object* box = o->createChild("Image_PurchaseWindow");
        place(box, {0.5f, 0.5f}, {0, 0}, {460, 340});
        box->addComponent<engine::Image>()->color = {0.97f, 0.97f, 0.99f, 1};
        const engine::Color dark{0.12f, 0.12f, 0.18f, 1};
        label(box, "Text_PurchaseStore", "Test store", {0, 130}, {420, 40}, 22,
              {0.4f, 0.4f, 0.5f, 1});
        label(box, "Text_PurchaseTitle", p.title, {0, 70}, {420, 60}, 30, dark);
        label(box, "Text_PurchasePrice", p.price, {0, 5}, {420, 50}, 34, dark);
        // The button centres are 200 apart and each button is 180 wide, which leaves a gap of 20.
        auto button = [&](const char* name, const char* text, float x, engine::Color c, bool buy) {
            engine::Object* b = box->createChild(name);
            place(b, {0.5f, 0.5f}, {x, -100}, {180, 70});
            b->addComponent<engine::Image>()->color = c;
            // Held weakly, so the window's handlers do not keep the store alive and a click after
            // its end does nothing.
            std::weak_ptr<SimStore> weak = weak_from_this();
            b->addComponent<engine::Button>()->onClick.addListener([weak, buy] {
                if (auto self = weak.lock()) self->answer(buy);
            });
            label(b, "Text_Label", text, {0, 0}, {180, 70}, 28, {1, 1, 1, 1});
        };
        button("Button_PurchaseCancel", "Cancel", -100, {0.6f, 0.6f, 0.65f, 1}, false);
        button("Button_PurchaseBuy", "Buy", 100, {0.2f, 0.6f, 0.3f, 1}, true);
        overlay_ = o;
    }

    engine::World& world_;
    std::shared_ptr<PurchaseListener> listener_;
    std::shared_ptr<StoreExtensions> extensions_ = std::make_shared<StoreExtensions>();
    std::vector<StoreProduct> products_;
    // Every payment not yet answered, in the order taken; open_ holds their transactions, and
    // answered ones leave pending_ at the next write.
    std::vector<PurchaseReport> pending_;
    // Decides whether a payment still counts: finish() removes from it at once, while pending_ and
    // the file catch up at the next write.
    std::unordered_set<std::string> open_;
    // A separate copy, because a write between two batches may remove elements from pending_.
    std::deque<PurchaseReport> redeliver_;
    // fileStale_ says that memory and file differ; writePosted_ says that a rewrite is already
    // queued, so ten answers in a frame queue one.
    bool fileStale_ = false, writePosted_ = false;
    std::filesystem::path pendingFile_;
    // Mutable because the const readPending() sets it.
    mutable bool broken_ = false;
    // Set exactly while a purchase waits for the window's answer; it is both the busy flag and the
    // product being asked about.
    std::optional<StoreProduct> asking_;
    engine::Handle<engine::Object> overlay_;
    int counter_ = 0;
};

class PurchaseSimulation : public PurchaseService {
  public:
    explicit PurchaseSimulation(engine::World& world) : store_(std::make_shared<SimStore>(world)) {}
    void Initialize(std::shared_ptr<PurchaseListener> listener,
                    const PurchaseConfiguration& configuration) override {
        if (started_) return;  // one registration per run
        started_ = true;
        store_->start(std::move(listener), configuration);
    }

  private:
    std::shared_ptr<SimStore> store_;
    bool started_ = false;
};

}  // namespace

PurchaseServices& PurchaseServices::current() {
    return engine::World::current().service<PurchaseServices>();
}

PurchaseService& PurchaseServices::service() {
    // Built on first use, so a fake installed earlier is kept and no simulation is made.
    if (!service_) service_ = std::make_unique<PurchaseSimulation>(world_);
    return *service_;
}

}  // namespace services
