/*
 * Simulates the ad network, the vendor service and the offer wall with timers and plain UI. One
 * SimCore holds what they share: the settings, the timers, the single full-screen session and the
 * banner object. A service asks the core to run a callback after a delay or to begin a session;
 * the Posted phase ticks the core, which runs due timers and notices when a session reaches its
 * end. Outcomes go to handlers through AdServices::deliver, so no handler runs inside the call
 * that caused it. Callbacks check a weak reference first, because a service can be gone before its
 * timer, session or delivery is.
 */
#include "services/ads/ad_simulation.h"

#include <fmt/format.h>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace services {

namespace {

constexpr int kOverlayOrder = 30000;  // above every canvas of the game
// Lower than the overlay's order, so a full-screen ad covers a banner that is still showing.
constexpr int kBannerOrder = 29000;
constexpr float kBannerWidth = 320, kBannerHeight = 50;

// Anchors on opposite corners of the parent with no offsets make the object fill the parent and
// follow its size.
void stretch(engine::Object* o) {
    auto& r = o->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.anchoredPosition = {0, 0};
    r.sizeOffset = {0, 0};
}

// With both anchors on one point the anchors contribute no size, so sizeOffset is the actual width
// and height.
void place(engine::Object* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
    auto& r = o->rect();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeOffset = size;
}

// The box is anchored to the parent's centre, so pos is an offset from the middle. The component
// is returned so that the caller can keep a handle to it, as the countdown does.
engine::Text* addText(engine::Object* parent, std::string name, std::string text, engine::Vec2 pos,
                      int fontSize) {
    engine::Object* o = parent->createChild(std::move(name));
    place(o, {0.5f, 0.5f}, pos, {480, 60});
    auto* t = o->addComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = {1, 1, 1, 1};
    return t;
}

}  // namespace

// Chooses the overlay's title and whether it shows a reward countdown. Duration and callbacks are
// passed to begin() separately and do not depend on it.
enum class FullScreenKind { Video, Interstitial, OfferWall };

// Held by shared_ptr from AdServices and from each simulated service object, so it lives until the
// last of them lets go. The world is only referenced and must outlive the core, whose destructor
// still calls it.
class SimCore : public std::enable_shared_from_this<SimCore> {
  public:
    SimCore(engine::World& world, const AdSimSettings& settings)
        : world(world), settings(settings) {}
    ~SimCore() {
        // hook_ is 0 until attach() has run, and then there is nothing to remove.
        if (hook_) world.removePhaseHook(hook_);
        if (auto* o = overlay_.get()) o->destroy();
        if (auto* o = banner_.get()) o->destroy();
    }
    // Separate from the constructor because weak_from_this() yields an empty pointer until a
    // shared_ptr owns the object. The hook holds a weak reference: a strong one would keep the
    // core alive, and the destructor that removes the hook would never run.
    void attach() {
        std::weak_ptr<SimCore> weak = weak_from_this();
        hook_ = world.addPhaseHook(engine::FramePhase::Posted, [weak] {
            if (auto self = weak.lock()) self->tick();
        });
    }

    engine::World& world;
    AdSimSettings settings;

    // Timers, session ends and the services' ready times are all absolute times on this clock.
    double now() const { return world.timeState().unscaledTime; }
    bool windowed() const { return !world.service<engine::Platform>().headless(); }

    // Seconds until a load of the fill mode completes; loads that fail take the short delay.
    float loadDelay(AdFill fill) const {
        // With the default settings this gives 30 seconds for Slow and 1 second for the other
        // three modes.
        return fill == AdFill::Slow ? settings.slowLoadSeconds : settings.loadSeconds;
    }
    // Slow counts as a fill; it differs from Fill only in its delay.
    static bool fills(AdFill fill) { return fill == AdFill::Fill || fill == AdFill::Slow; }
    // Gives the no-fill text for everything except Fail, so callers test fills() first.
    static std::string failMessage(AdFill fill) {
        return fill == AdFill::Fail ? "Internal error" : "No fill";
    }

    // A negative delay counts as zero. Even then fn waits for the next tick() and does not run
    // inside this call.
    void after(float seconds, std::function<void()> fn) {
        timers_.push_back({now() + std::max(0.0f, seconds), std::move(fn)});
    }
    void deliver(std::function<void()> fn) { AdServices::deliver(world, std::move(fn)); }

    // ---- full-screen ads ----

    bool busy() const { return session_.has_value(); }

    // onEnd runs when a video reaches its end; onClose when the ad goes, with whether it had
    // reached its end. Refused while another full-screen ad shows.
    bool begin(FullScreenKind kind, float seconds, std::function<void()> onEnd,
               std::function<void(bool)> onClose) {
        // The running session stays untouched and the callbacks passed in are dropped without
        // being called, so a caller learns of the refusal only from the return value.
        if (busy()) return false;
        Session s;
        s.kind = kind;
        s.endsAt = now() + std::max(0.0f, seconds);
        s.onEnd = std::move(onEnd);
        s.onClose = std::move(onClose);
        session_ = std::move(s);
        // The session has to be stored first, since buildOverlay() reads its kind and its end
        // time.
        if (windowed()) buildOverlay();
        return true;
    }

    // The overlay's close control.
    void close() {
        // A repeated close finds no session, so onClose runs at most once for each ad.
        if (!session_) return;
        // The session is moved out and cleared before onClose runs. Otherwise busy() would still
        // be true inside the callback, and an ad begun there would be refused.
        Session s = std::move(*session_);
        session_.reset();
        if (auto* o = overlay_.get()) o->destroy();
        overlay_.reset();
        if (s.onClose) s.onClose(s.reachedEnd);
    }

    // ---- banner ----

    // Headless too, so what covers a point is the same as in the window.
    void showBanner(bool visible, BannerPosition position) {
        bannerVisible = visible;
        engine::Object* b = banner_.get();
        // The object is created by the first call that shows a banner; later calls only switch it
        // on and off. Hiding before that creates nothing.
        if (!b && visible) {
            b = world.scene().createObject("AdBanner");
            b->keepOnLoad();
            b->addComponent<engine::Canvas>()->sortingOrder = kBannerOrder;
            engine::Object* strip = b->createChild("Image_Banner");
            // An anchor of 1 is the top edge and 0 the bottom. The strip is then moved inward by
            // half its height, -25 at the top and 25 at the bottom, so that all 50 units of it
            // stay on screen.
            const float edge = position == BannerPosition::Top ? 1.0f : 0.0f;
            place(strip, {0.5f, edge}, {0, edge == 1 ? -kBannerHeight / 2 : kBannerHeight / 2},
                  {kBannerWidth, kBannerHeight});
            auto* img = strip->addComponent<engine::Image>();
            img->color = {0.93f, 0.93f, 0.97f, 1};
            auto* t = strip->createChild("Text_Banner");
            stretch(t);
            auto* text = t->addComponent<engine::Text>();
            text->text = "Test ad - banner 320x50";
            text->fontSize = 18;
            text->color = {0.2f, 0.2f, 0.3f, 1};
            banner_ = b;
        }
        if (b) b->setActive(visible);
    }
    bool bannerVisible = false;

  private:
    struct Timer {
        double due;
        std::function<void()> fn;
    };
    // reachedEnd is set once by tick() and handed to onClose, which is how a service tells a
    // finished ad from a skipped one.
    struct Session {
        FullScreenKind kind = FullScreenKind::Video;
        double endsAt = 0;
        bool reachedEnd = false;
        std::function<void()> onEnd;
        std::function<void(bool)> onClose;
    };

    // Runs once per Posted phase: due timers first, then the end of the session, then the
    // overlay's texts.
    void tick() {
        const double t = now();
        // Due timers are taken out of the list before any of them runs, because a callback may
        // call after(), and growing timers_ would invalidate the iterator. They run in the order
        // they were added, not by due time: timers due at 5.0 and 4.9, added in that order, run in
        // that order in a tick at 5.1.
        std::vector<Timer> due;
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->due <= t) {
                due.push_back(std::move(*it));
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& d : due) d.fn();

        if (!session_) return;
        // A 5 second video begun at 10.0 ends in the first tick at or after 15.0. In a window it
        // may stay open long after that, and reachedEnd keeps onEnd from running again.
        if (!session_->reachedEnd && t >= session_->endsAt) {
            session_->reachedEnd = true;
            // Copied, because a callback that closes the ad would destroy the stored function
            // while it is still running.
            auto onEnd = session_->onEnd;
            if (onEnd) onEnd();
            // Headless nobody closes it: it ends by itself.
            if (!windowed()) {
                // Comes after onEnd in the same tick, so a video's reward event is queued ahead of
                // its closed event.
                close();
                return;
            }
        }
        refreshOverlay();
    }

    void buildOverlay() {
        engine::Object* o = world.scene().createObject("AdOverlay");
        o->keepOnLoad();
        o->addComponent<engine::Canvas>()->sortingOrder = kOverlayOrder;
        engine::Object* back = o->createChild("Image_AdBackdrop");
        stretch(back);
        back->addComponent<engine::Image>()->color = {0.08f, 0.08f, 0.12f, 0.96f};
        const char* title = session_->kind == FullScreenKind::Video       ? "Test ad - video"
                            : session_->kind == FullScreenKind::OfferWall ? "Test offer wall"
                                                                          : "Test ad";
        addText(o, "Text_AdTitle", title, {0, 120}, 40);
        countdown_ = addText(o, "Text_AdCountdown", "", {0, 30}, 30);
        engine::Object* closeObj = o->createChild("Button_AdClose");
        place(closeObj, {1, 1}, {-70, -70}, {110, 70});
        closeObj->addComponent<engine::Image>()->color = {0.85f, 0.3f, 0.3f, 1};
        auto* button = closeObj->addComponent<engine::Button>();
        std::weak_ptr<SimCore> weak = weak_from_this();
        // A strong reference here would form a cycle: the button would keep the core alive, and
        // the core is what destroys the overlay that holds the button.
        button->onClick.addListener([weak] {
            if (auto self = weak.lock()) self->close();
        });
        engine::Object* label = closeObj->createChild("Text_Label");
        stretch(label);
        closeLabel_ = label->addComponent<engine::Text>();
        closeLabel_->fontSize = 26;
        closeLabel_->color = {1, 1, 1, 1};
        overlay_ = o;
        // Fills in the countdown and the close label at once instead of leaving them empty until
        // the next tick.
        refreshOverlay();
    }

    // Does nothing when headless, where no overlay is ever built.
    void refreshOverlay() {
        if (!session_ || !overlay_) return;
        const bool video = session_->kind == FullScreenKind::Video;
        // The remaining time is rounded up: with an end at 15.0 and a clock at 11.2, the 3.8
        // seconds left read as 4, and the last fraction of a second still reads as 1.
        if (auto* t = countdown_.get()) {
            if (!video)
                t->text = "";
            else if (session_->reachedEnd)
                t->text = "Reward earned";
            else
                t->text = fmt::format("Reward in {} s",
                                      static_cast<int>(std::ceil(session_->endsAt - now())));
        }
        // SKIP shows only while closing a video would still forfeit its reward.
        if (auto* t = closeLabel_.get())
            t->text = video && !session_->reachedEnd ? "SKIP" : "CLOSE";
    }

    int hook_ = 0;
    std::vector<Timer> timers_;
    std::optional<Session> session_;
    engine::Handle<engine::Object> overlay_;
    engine::Handle<engine::Text> countdown_;
    engine::Handle<engine::Text> closeLabel_;
    engine::Handle<engine::Object> banner_;

    friend SimState simState(const SimCore& core);
};

// Lets AdServices read the state although SimCore is only declared, not defined, in its header.
SimState simState(const SimCore& core) {
    return {core.busy(), core.bannerVisible};
}

// Affects the next load or show. A load under way keeps the mode and delay it started with, and a
// running session keeps its end time.
void updateSettings(SimCore& core, const AdSimSettings& settings) {
    core.settings = settings;
}

std::shared_ptr<SimCore> makeSimCore(engine::World& world, const AdSimSettings& settings) {
    auto core = std::make_shared<SimCore>(world, settings);
    core->attach();
    return core;
}

// ---- network ---------------------------------------------------------------------------------

namespace {

// One load serves one show: load() leads to loaded_, and a successful show() clears it. After
// destroy() the object ignores load() and show() and delivers no events.
class SimInterstitial : public InterstitialAd,
                        public std::enable_shared_from_this<SimInterstitial> {
  public:
    explicit SimInterstitial(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

    void load() override {
        // A second call during a load is ignored, so each accepted request gets one answer.
        if (destroyed_ || loading_) return;
        loading_ = true;
        // The mode is fixed when the load starts, so the delay and the outcome agree even if the
        // settings change in between.
        const AdFill fill = core_->settings.network;
        std::weak_ptr<SimInterstitial> weak = weak_from_this();
        core_->after(core_->loadDelay(fill), [weak, fill] {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            self->loading_ = false;
            if (SimCore::fills(fill)) {
                self->loaded_ = true;
                self->emit([](SimInterstitial& s) { s.loaded.fire(); });
            } else {
                const std::string msg = SimCore::failMessage(fill);
                self->emit([msg](SimInterstitial& s) { s.failedToLoad.fire(msg); });
            }
        });
    }
    bool isLoaded() const override { return loaded_ && !destroyed_; }
    void show() override {
        if (!isLoaded()) return;
        std::weak_ptr<SimInterstitial> weak = weak_from_this();
        const bool shown =
            core_->begin(FullScreenKind::Interstitial, core_->settings.interstitialSeconds, nullptr,
                         [weak](bool) {
                             if (auto self = weak.lock())
                                 self->emit([](SimInterstitial& s) { s.closed.fire(); });
                         });
        // A refused show keeps loaded_, so the same ad can be shown once the other one has closed.
        if (!shown) return;
        loaded_ = false;
        emit([](SimInterstitial& s) { s.opening.fire(); });
    }
    // Only sets a flag. An ad already on screen runs on, but emit() drops its closed event.
    void destroy() override { destroyed_ = true; }

  private:
    // destroyed_ is tested at delivery, not when queueing, so that an event already queued is also
    // dropped if destroy() comes before it.
    template <class F>
    void emit(F fn) {
        std::weak_ptr<SimInterstitial> weak = weak_from_this();
        core_->deliver([weak, fn] {
            if (auto self = weak.lock(); self && !self->destroyed_) fn(*self);
        });
    }
    std::shared_ptr<SimCore> core_;
    bool loading_ = false, loaded_ = false, destroyed_ = false;
};

// Has no destroyed state, unlike the interstitial: the network keeps one instance for its whole
// life and callers only get a reference.
class SimRewardedVideo : public RewardedVideoAd,
                         public std::enable_shared_from_this<SimRewardedVideo> {
  public:
    explicit SimRewardedVideo(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}

    void load(const std::string&) override {
        // Also ignored while a video is ready, so loaded does not fire again until that video has
        // been shown.
        if (loading_ || loaded_) return;
        loading_ = true;
        const AdFill fill = core_->settings.network;
        std::weak_ptr<SimRewardedVideo> weak = weak_from_this();
        core_->after(core_->loadDelay(fill), [weak, fill] {
            auto self = weak.lock();
            if (!self) return;
            self->loading_ = false;
            if (SimCore::fills(fill)) {
                self->loaded_ = true;
                self->emit([](SimRewardedVideo& s) { s.loaded.fire(); });
            } else {
                const std::string msg = SimCore::failMessage(fill);
                self->emit([msg](SimRewardedVideo& s) { s.failedToLoad.fire(msg); });
            }
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!loaded_) return;
        std::weak_ptr<SimRewardedVideo> weak = weak_from_this();
        // The reward hangs on reaching the end, not on closing. A video skipped after 3 of its 5
        // seconds fires closed without rewarded.
        auto onEnd = [weak] {
            if (auto self = weak.lock())
                self->emit([](SimRewardedVideo& s) { s.rewarded.fire("coins", 1.0); });
        };
        auto onClose = [weak](bool) {
            if (auto self = weak.lock()) self->emit([](SimRewardedVideo& s) { s.closed.fire(); });
        };
        if (!core_->begin(FullScreenKind::Video, core_->settings.videoSeconds, onEnd, onClose))
            return;
        loaded_ = false;
        // Both events share one delivery, so no other posted work can come between them.
        emit([](SimRewardedVideo& s) {
            s.opening.fire();
            s.started.fire();
        });
    }

  private:
    template <class F>
    void emit(F fn) {
        std::weak_ptr<SimRewardedVideo> weak = weak_from_this();
        core_->deliver([weak, fn] {
            if (auto self = weak.lock()) fn(*self);
        });
    }
    std::shared_ptr<SimCore> core_;
    bool loading_ = false, loaded_ = false;
};

// The strip is visible once the banner is both loaded and shown, in either order. If show() comes
// first, the load timer's refresh() makes it appear.
class SimBanner : public BannerView, public std::enable_shared_from_this<SimBanner> {
  public:
    SimBanner(std::shared_ptr<SimCore> core, BannerPosition position)
        : core_(std::move(core)), position_(position) {}

    void load() override {
        if (destroyed_) return;
        const AdFill fill = core_->settings.network;
        std::weak_ptr<SimBanner> weak = weak_from_this();
        core_->after(core_->loadDelay(fill), [weak, fill] {
            auto self = weak.lock();
            // A failed load is silent, since BannerView has no events; the banner just stays
            // invisible.
            if (!self || self->destroyed_ || !SimCore::fills(fill)) return;
            self->loaded_ = true;
            self->refresh();
        });
    }
    void show() override {
        if (destroyed_) return;
        shown_ = true;
        refresh();
    }
    void hide() override {
        shown_ = false;
        refresh();
    }
    void destroy() override {
        hide();
        destroyed_ = true;
    }
    bool visible() const override { return shown_ && loaded_ && !destroyed_; }

  private:
    void refresh() { core_->showBanner(visible(), position_); }
    std::shared_ptr<SimCore> core_;
    BannerPosition position_;
    bool loaded_ = false, shown_ = false, destroyed_ = false;
};

class SimNetwork : public AdNetwork {
  public:
    // The core is copied, not moved, because the second initializer still needs it.
    explicit SimNetwork(std::shared_ptr<SimCore> core)
        : core_(core), video_(std::make_shared<SimRewardedVideo>(core)) {}
    void initialize(const std::string&) override {}
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string&) override {
        // The unit id has no effect. Each call gives an independent ad, but all of them compete
        // for the core's single session.
        return std::make_shared<SimInterstitial>(core_);
    }
    RewardedVideoAd& rewardedVideo() override { return *video_; }
    // The requested size is ignored; the strip is 320 by 50 whatever the caller asks for.
    std::shared_ptr<BannerView> createBanner(const std::string&, int, int,
                                             BannerPosition position) override {
        return std::make_shared<SimBanner>(core_, position);
    }

  private:
    std::shared_ptr<SimCore> core_;
    std::shared_ptr<SimRewardedVideo> video_;
};

// ---- vendor ----------------------------------------------------------------------------------

class SimVendor : public VendorAds {
  public:
    explicit SimVendor(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}
    void initialize(const std::string&) override {
        // Without this a repeated call would push readyAt_ back by another load delay.
        if (initialized_) return;
        initialized_ = true;
        scheduleReady();
    }
    bool isReady(const std::string& placement) const override {
        return !placement.empty() && isReady();
    }
    // Before initialize(), and in modes that do not fill, readyAt_ is infinity, which the clock
    // never reaches.
    bool isReady() const override {
        return initialized_ && !core_->busy() && core_->now() >= readyAt_;
    }
    void show(const std::string& placement, std::function<void(ShowResult)> onResult) override {
        // Even an immediate failure is delivered later, so onResult never runs inside show(). The
        // queued function holds a copy of onResult and not this, so it does not need the vendor to
        // exist any more.
        auto report = [this, onResult](ShowResult r) {
            if (onResult) core_->deliver([onResult, r] { onResult(r); });
        };
        if (!isReady(placement)) {
            report(ShowResult::Failed);
            return;
        }
        std::weak_ptr<int> weak = alive_;
        auto onClose = [this, weak, onResult](bool finished) {
            if (weak.expired()) return;
            // The next ad's delay counts from the close: closed at 20 with a 1 second load, it is
            // ready at 21. While the ad shows, readyAt_ is already past and busy() alone keeps
            // isReady() false.
            scheduleReady();
            const ShowResult r = finished ? ShowResult::Finished : ShowResult::Skipped;
            if (onResult) core_->deliver([onResult, r] { onResult(r); });
        };
        if (!core_->begin(FullScreenKind::Video, core_->settings.videoSeconds, nullptr, onClose))
            report(ShowResult::Failed);
    }
    // This form reports nothing: when not ready the call has no effect, and closing the ad only
    // schedules the next one.
    void show() override {
        if (!isReady()) return;
        std::weak_ptr<int> weak = alive_;
        core_->begin(FullScreenKind::Interstitial, core_->settings.interstitialSeconds, nullptr,
                     [this, weak](bool) {
                         if (!weak.expired()) scheduleReady();
                     });
    }

  private:
    // A placement is ready after the load delay; under nofill and fail never.
    void scheduleReady() {
        const AdFill fill = core_->settings.vendor;
        readyAt_ = SimCore::fills(fill) ? core_->now() + core_->loadDelay(fill)
                                        : std::numeric_limits<double>::infinity();
    }
    std::shared_ptr<SimCore> core_;
    // Expires together with the vendor. Callbacks that capture this test a weak reference to it
    // before touching any member; the value itself is unused.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool initialized_ = false;
    double readyAt_ = std::numeric_limits<double>::infinity();
};

// ---- offer wall ------------------------------------------------------------------------------

class SimPlacement : public OfferWallPlacement {
  public:
    explicit SimPlacement(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}
    void requestContent() override {
        const AdFill fill = core_->settings.offerWall;
        // A request in a mode that does not fill is dropped without setting requested_, so it can
        // be repeated after the settings change.
        if (requested_ || !SimCore::fills(fill)) return;
        requested_ = true;
        readyAt_ = core_->now() + core_->loadDelay(fill);
    }
    bool isContentReady() const override { return core_->now() >= readyAt_; }
    void showContent() override {
        if (!isContentReady()) return;
        // Shown content is used up.
        if (core_->begin(FullScreenKind::OfferWall, core_->settings.interstitialSeconds, nullptr,
                         nullptr))
            readyAt_ = std::numeric_limits<double>::infinity();
    }

  private:
    std::shared_ptr<SimCore> core_;
    bool requested_ = false;
    double readyAt_ = std::numeric_limits<double>::infinity();
};

class SimOfferWall : public OfferWall {
  public:
    explicit SimOfferWall(std::shared_ptr<SimCore> core) : core_(std::move(core)) {}
    bool isConnected() const override { return connected_; }
    void connect() override {
        const AdFill fill = core_->settings.offerWall;
        // Only Fail blocks the connection. Under NoFill the wall connects, but its placements
        // never get content.
        if (connecting_ || connected_ || fill == AdFill::Fail) return;
        connecting_ = true;
        std::weak_ptr<int> weak = alive_;
        core_->after(core_->loadDelay(fill), [this, weak] {
            if (weak.expired()) return;
            // Set before the event is queued, so a connectSucceeded handler can create placements
            // right away.
            connected_ = true;
            core_->deliver([this, weak] {
                if (!weak.expired()) connectSucceeded.fire();
            });
        });
    }
    std::shared_ptr<OfferWallPlacement> createPlacement(const std::string& name) override {
        // Callers have to check for null, which they get before the connection is up and for an
        // empty name.
        if (!connected_ || name.empty()) return nullptr;
        return std::make_shared<SimPlacement>(core_);
    }
    void getCurrencyBalance() override {
        if (!connected_) return;
        report(balanceResponse, balance_);
    }
    void spendCurrency(int amount) override {
        if (!connected_) return;
        // An amount that is zero, negative or above the balance changes nothing, yet the response
        // still fires. With the starting balance of 0, spending 5 reports 0.
        if (amount > 0 && amount <= balance_) balance_ -= amount;
        report(spendResponse, balance_);
    }
    void showDefaultEarnedCurrencyAlert() override {}

  private:
    // The balance is captured by value, so a handler gets the figure from the time of the call.
    // The event is a member of this object, captured by reference, so the alive_ check must come
    // before it is used.
    void report(AdEvent<std::string, int>& event, int balance) {
        std::weak_ptr<int> weak = alive_;
        core_->deliver([weak, &event, balance] {
            if (!weak.expired()) event.fire("Coins", balance);
        });
    }
    std::shared_ptr<SimCore> core_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool connecting_ = false, connected_ = false;
    int balance_ = 0;
};

}  // namespace

// The service classes are in an unnamed namespace, so other code can create them only through
// these three functions and sees just the interfaces.
std::unique_ptr<AdNetwork> makeSimNetwork(std::shared_ptr<SimCore> core) {
    return std::make_unique<SimNetwork>(std::move(core));
}
std::unique_ptr<VendorAds> makeSimVendor(std::shared_ptr<SimCore> core) {
    return std::make_unique<SimVendor>(std::move(core));
}
std::unique_ptr<OfferWall> makeSimOfferWall(std::shared_ptr<SimCore> core) {
    return std::make_unique<SimOfferWall>(std::move(core));
}

}  // namespace services
