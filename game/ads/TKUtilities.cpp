/*
 * Runs ad mediation from start-up to showing. Creation settles consent, then a routine looks up
 * child objects and launches two more: a web request, whose reply sets rates, network orders and
 * cross promotion, and a six-second timer. Whichever first reaches StartAdNetwork fills in the
 * orders still unset and asks the top networks; later calls return at once. Adapters report loads
 * and failures back, loads fill two queues, and the show methods take from the front of those and
 * ask for more. An order without a value may still be filled; one that is set, even if empty,
 * stays.
 */
#include "game/ads/TKUtilities.h"

#include <typeinfo>

#include "engine/audio.h"
#include "engine/console.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ads/AdConfigReply.h"
#include "game/ads/AdMediationKeys.h"
#include "game/ads/StudioSettings.h"
#include "game/ads/TKAdColonyImplementation.h"
#include "game/ads/TKAdmobImplementation.h"
#include "game/ads/TKAppLovinImplementation.h"
#include "game/ads/TKChartboostImplementation.h"
#include "game/ads/TKEngineAdsImplementation.h"
#include "game/ads/TKVungleImplementation.h"
#include "game/board/GameLog.h"
#include "game/economy/GamePrefs.h"

namespace Corvantis {

namespace {

constexpr float kSoundDelay = 0.01f;

// Adapters count as the same when they are of the same class.
bool sameType(const BasicAdNetwork* a, const BasicAdNetwork* b) {
    // typeid looks at the object's real class, so two separate adapters of one class match, while
    // a derived class does not match its base. A null on either side gives false, even when both
    // are null.
    return a && b && typeid(*a) == typeid(*b);
}

// Unlike sameType, this also accepts classes derived from T; null gives false.
template <class T>
bool isA(const BasicAdNetwork* net) {
    return net && dynamic_cast<const T*>(net) != nullptr;
}

}  // namespace

// ---- lookups -----------------------------------------------------------------------------------

template <class T>
BasicAdNetwork* TKUtilities::adapter() const {
    // With no object the lookup gives null; listFromPattern drops null results and the other users
    // test before calling.
    return object() ? object()->getComponent<T>() : nullptr;
}

// These strings go into log lines and LogEvent calls, so renaming one changes what is reported.
std::string TKUtilities::AdapterName(const BasicAdNetwork* net) {
    if (isA<TKAdmobImplementation>(net)) return "TKAdmobImplementation";
    if (isA<TKEngineAdsImplementation>(net)) return "TKEngineAdsImplementation";
    if (isA<TKVungleImplementation>(net)) return "TKVungleImplementation";
    if (isA<TKAdColonyImplementation>(net)) return "TKAdColonyImplementation";
    if (isA<TKChartboostImplementation>(net)) return "TKChartboostImplementation";
    if (isA<TKAppLovinImplementation>(net)) return "TKAppLovinImplementation";
    return net ? "BasicAdNetwork" : "null";
}

// Names must match exactly, case included. They are the short forms used in the priority patterns,
// without the suffix that AdapterName adds, so the two sets of names cannot be exchanged.
BasicAdNetwork* TKUtilities::adapterNamed(std::string_view name) const {
    if (name == "TKEngineAds") return adapter<TKEngineAdsImplementation>();
    if (name == "TKVungle") return adapter<TKVungleImplementation>();
    if (name == "TKAdmob") return adapter<TKAdmobImplementation>();
    if (name == "TKAppLovin") return adapter<TKAppLovinImplementation>();
    if (name == "TKChartboost") return adapter<TKChartboostImplementation>();
    if (name == "TKAdColony") return adapter<TKAdColonyImplementation>();
    return nullptr;
}

TKUtilities::AdList TKUtilities::listFromPattern(std::string_view pattern) const {
    // Unknown names and adapters the hub does not carry are left out, so the result can be shorter
    // than the pattern or empty: "TKVungle,Other,TKAdmob" gives at most two entries, Vungle before
    // AdMob.
    AdList list;
    for (const std::string& item : AdConfigReply::splitList(pattern))
        if (BasicAdNetwork* net = adapterNamed(item)) list.emplace_back(net);
    return list;
}

// A child the start-up relies on: when it is missing, an error names it and the field stays
// empty; every later use checks.
engine::Object* TKUtilities::requiredChild(std::string_view path) const {
    engine::Object* at = object();
    size_t begin = 0;
    // Takes one path part per turn. For "TKCrossPromoVideoCanvas/CrossPromoVideoHolder" the first
    // slash is at 23, so the first part is characters 0 to 22 and begin becomes 24; the second
    // search finds no slash, takes the rest and leaves the loop.
    while (at && begin <= path.size()) {
        size_t slash = path.find('/', begin);
        std::string_view part = path.substr(
            begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin);
        at = at->findChild(part);
        if (!at) {
            // The message holds the path only up to the part that failed, which tells a missing
            // canvas from a missing child inside it.
            engine::Console::error("TKUtilities: required child \"" +
                                   std::string(path.substr(0, begin + part.size())) +
                                   "\" is missing");
            return nullptr;
        }
        if (slash == std::string_view::npos) break;
        begin = slash + 1;
    }
    return at;
}

// ---- creation and consent ----------------------------------------------------------------------

void TKUtilities::onCreate() {
    object()->keepOnLoad();
    // The first hub stays; one created while it exists removes itself before doing anything.
    if (Instance && Instance.get() != this) {
        // The return matters as much as the destroy: without it the duplicate would go on to run a
        // second start-up.
        object()->destroy();
        return;
    }
    if (!Instance) Instance = this;
    // Must be set before the start-up routine runs: SelectAdNetwork sends it, and an empty value
    // keeps both network routines from starting.
    gameBundle = gameBundle_Android;
    for (auto& o : customVideoCrossPromoObjects)
        if (o) o->setActive(false);

    // The pop-up for the current orientation is required even when an answer is already stored.
    // Returning here skips the whole start-up, so no network is asked.
    if (orientation == UtilitiesOrientation::portrait && !consentPopUpPortrait) {
        engine::Console::error(
            "Consent Pop Up Portrait Reference Is Null! TKUtilities Not Initialized!");
        return;
    }
    if (orientation == UtilitiesOrientation::landscape && !consentPopUpLandscape) {
        engine::Console::error(
            "Consent Pop Up Landsacape Reference Is Null! TKUtilities Not Initialized!");
        return;
    }
    // The key's presence decides, not its value: a stored refusal also skips the pop-up. Passing
    // true makes the start-up wait one second first.
    if (engine::prefs().hasKey(kConsentKey)) {
        startRoutine(InitializeTKUtilitiesHeavyFunctions(true));
        return;
    }
    // First run: the answer comes before anything else, with game time stopped.
    engine::Object* popUp = orientation == UtilitiesOrientation::portrait
                                ? consentPopUpPortrait.get()
                                : consentPopUpLandscape.get();
    popUp->setActive(true);
    // ConsentReceived sets the scale back to 1, so the pop-up's answer has to reach it for the
    // game to move again.
    engine::Time::setTimeScale(0);
}

void TKUtilities::ConsentReceived(bool p_consent) {
    if (auto* p = consentPopUpPortrait.get()) p->setActive(false);
    if (auto* p = consentPopUpLandscape.get()) p->setActive(false);
    USERCONSENT(p_consent);
    // Restored before the routine starts, because its timers count game time and the six-second
    // fallback would never end at scale 0.
    engine::Time::setTimeScale(1);
    startRoutine(InitializeTKUtilitiesHeavyFunctions(false));
}

bool TKUtilities::USERCONSENT() const {
    // A missing key reads as no consent.
    return engine::prefs().getInt(kConsentKey, 0) == 1;
}

void TKUtilities::USERCONSENT(bool value) {
    // Saved at once: a game that dies before the next autosave must not ask again.
    engine::prefs().setInt(kConsentKey, value ? 1 : 0);
    engine::prefs().save();
}

// ---- background start-up -----------------------------------------------------------------------

engine::Routine TKUtilities::InitializeTKUtilitiesHeavyFunctions(bool p_wait) {
    if (p_wait) co_await engine::WaitSeconds(1);
    if (engine::Object* c = object()->findChild("TKBannerAdCanvas")) tkBannerAdCanvas = c;
    bannerCanvas = requiredChild("TKCrossPromoBannerCanvas");
    crossPromoVideoHolder = requiredChild("TKCrossPromoVideoCanvas/CrossPromoVideoHolder");
    crossPromoVideoPlayer = requiredChild("TKCrossPromoVideoCanvas/CrossPromoVideoPlayer");
    if (engine::Object* share = object()->findChild("TKSocialShareCanvas")) {
        socialSharePanel = share;
        image_socialShareTexture =
            object()->find("TKSocialShareCanvas/SocialSharePanel/Image_SocialShareTexture");
        // The sprite changes only when the resource, the object and its image component all exist;
        // the panel is hidden in any case.
        if (auto file = engine::Platform::findResource("TKResources/socialShareTexture.png"))
            if (engine::Object* img = image_socialShareTexture.get())
                if (auto* image = img->getComponent<engine::Image>())
                    image->sprite = engine::makeSprite("TKResources/socialShareTexture.png");
        share->setActive(false);
    }
    if (engine::Object* pre = object()->findChild("TKPreLoaderCanvas")) {
        tkPreLoaderCanvas = pre;
        pre->setActive(false);
    }
    if (!gameBundle.empty()) {
        // Both routines start together. A reply after 3 seconds starts the networks with its own
        // orders; one after 8 seconds finds them started by the timer at 6 and can still change
        // the rate, the banner network and the forced template, but not the two orders.
        startRoutine(SelectAdNetwork());
        startRoutine(StartAdNetworkAfterDelay());
    } else {
        GameLog::LogError("Game Bundle Not Set");
    }
    // A reply is seen on a later frame at the earliest, so it may still replace this.
    FORCEDVIDEOADTEMPLATE = adapter<TKVungleImplementation>();
}

engine::Routine TKUtilities::StartAdNetworkAfterDelay() {
    co_await engine::WaitSeconds(6);
    if (!ADNETWORKSTARTED) StartAdNetwork("ADNETWORK INITIALIZED FROM TIME EXPIRATION");
}

engine::Routine TKUtilities::SelectAdNetwork() {
    engine::WebForm form;
    form.add("bundle", gameBundle);
    form.add("platform", platform);
    form.add("domain", domain);
    std::string url = baseUrl + "ADN/Seladn.php";
    GameLog::Log("URL = " + url);
    // Only a base address the settings accept is ever contacted; with none the request fails
    // at once, without traffic.
    std::string refused = checkStudioBaseUrl(baseUrl);
    if (!refused.empty()) engine::Console::error("studio server address refused: " + refused);
    engine::WebRequest req = engine::WebClient::current().post(
        baseUrl.empty() || !refused.empty() ? std::string() : url, form, requestOptions);
    co_await engine::WaitWebRequest(req);
    // With no base address the failure is expected, so only a configured one earns a warning.
    if (!req.ok() && !baseUrl.empty())
        engine::Console::warning("ad configuration request failed: " + req.error());
    const std::string text = req.ok() ? req.text() : std::string();
    // The reply's start is enough to see what came; the whole of a long one would be drawn as
    // one huge text on the log window.
    GameLog::Log("Xml Text = " + AdConfigReply::shortened(text, kLoggedReplyChars));
    // An empty or failed reply changes nothing here; StartAdNetworkAfterDelay then starts the
    // networks with the built-in orders.
    if (text.empty()) co_return;
    ApplyRemoteConfig(text);
}

void TKUtilities::StartAdNetwork(std::string_view str) {
    // Lets the timer and the reply both call this without knowing of each other: the first one
    // wins. The flag rises only near the end, so the requests below run while it is still false.
    if (ADNETWORKSTARTED) return;
    // This switch covers the banner and interstitials only; the video order below is set up and
    // requested either way.
    if (GamePrefs::Instance().showAds()) {
        // The built-in ids serve only when the reply brought no list; ids from the reply were
        // already handed to the AdMob adapter in ApplyRemoteConfig.
        if (!ADMOBTESTIDS) {
            ADMOBTESTIDS = builtInAdmobTestIds;
            if (auto* admob =
                    dynamic_cast<TKAdmobImplementation*>(adapter<TKAdmobImplementation>()))
                admob->TEST_DEVICE_IDS = *ADMOBTESTIDS;
        }
        if (!BANNERNETWORK) BANNERNETWORK = adapter<TKAppLovinImplementation>();
        if (BasicAdNetwork* banner = BANNERNETWORK.get()) banner->RequestBanner();
        // Has to come before the request below, which does nothing without an order. The test is
        // for a value, not for entries: an order from the reply in which no name was recognised
        // stays empty and gets no default.
        if (!interstitialImplementsPrioritized) {
            interstitialImplementsPrioritized = listFromPattern("TKEngineAds,TKVungle,TKAdColony");
            GameLog::Log("Default Interstitial Template Loaded");
            LogEvent(AdMediationKeys::DEFAULTINTERSTITIALTEMPLATEDLOADED);
        }
        RequestTopPriorityInterstitial();
        GameLog::Log("Top Priority Int Requested in the start");
    }
    if (!videoAdImplementsPrioritized) {
        videoAdImplementsPrioritized =
            listFromPattern("TKEngineAds,TKAppLovin,TKVungle,TKAdColony");
        GameLog::Log("Default Video Ad Template Loaded");
        LogEvent(AdMediationKeys::DEFAULTREWARDEDVIDEOTEMPLATEDLOADED);
    }
    RequestTopPriorityVideoAd();
    GameLog::Log("Top Priority Video Requested in the start");
    ADNETWORKSTARTED = true;
    GameLog::Log(str);
    LogEvent(AdMediationKeys::TKADNETWORK, AdMediationKeys::REQUESTED, str);
}

// ---- remote configuration ----------------------------------------------------------------------

bool TKUtilities::ApplyRemoteConfig(std::string_view text) {
    // Changes the hub element by element, so an early end keeps what was applied before it. True
    // means that this call started the networks, not merely that the reply was read.
    AdConfigReply reply;
    // A document that cannot be parsed ends here before any setting has changed.
    if (!reply.load(text)) {
        engine::Console::warning("ad configuration reply is not a well-formed document");
        return false;
    }
    // Each element applies before the next is read; a required one missing, or an integer that
    // is not one, ends the reading there.
    auto stop = [](const char* element) {
        // Leaving through here also skips the StartAdNetwork call at the end, so the timer starts
        // the networks later, with the settings applied up to this element.
        engine::Console::warning(std::string("ad configuration reply ends at \"") + element + "\"");
        return false;
    };

    if (auto ids = reply.value("AdmobTestDevices")) {
        ADMOBTESTIDS = AdConfigReply::splitList(*ids);
        if (auto* admob = dynamic_cast<TKAdmobImplementation*>(adapter<TKAdmobImplementation>()))
            admob->TEST_DEVICE_IDS = *ADMOBTESTIDS;
        GameLog::Log("ADMOB TEST IDs ---");
        for (const std::string& id : *ADMOBTESTIDS) GameLog::Log(id);
    }
    if (auto pattern = reply.value("bannerPriorityPattern")) {
        for (const std::string& item : AdConfigReply::splitList(*pattern)) {
            if (item == "TKAdmob")
                BANNERNETWORK = adapter<TKAdmobImplementation>();
            else if (item == "TKAppLovin")
                BANNERNETWORK = adapter<TKAppLovinImplementation>();
            if (BasicAdNetwork* banner = BANNERNETWORK.get())
                GameLog::Log("BANNER PRIORITY ---" + AdapterName(banner));
        }
    }
    auto rate = reply.value("interstitialRateGameOver");
    // A missing element and one that is not an integer give the same empty result, so a single
    // check covers both, and INTERSTITIALRATE keeps its former value.
    auto rateValue = rate ? AdConfigReply::parseInt(*rate) : std::nullopt;
    if (!rateValue) return stop("interstitialRateGameOver");
    INTERSTITIALRATE = *rateValue;

    // An order that already has a value is kept, so a reply that comes after the timer's start
    // cannot swap the list while networks are being asked from it.
    if (!interstitialImplementsPrioritized) {
        if (auto pattern = reply.value("interstitialPriorityPattern")) {
            interstitialImplementsPrioritized = listFromPattern(*pattern);
            GameLog::Log("LIVE INTERSTITIAL PRIORITIES ARE ---");
            LogEvent(AdMediationKeys::INTERSTITIALPRIORITYFETCHED, AdMediationKeys::INTERSTITIAL,
                     *pattern);
            for (auto& net : *interstitialImplementsPrioritized)
                GameLog::Log(AdapterName(net.get()));
        } else {
            interstitialImplementsPrioritized = listFromPattern("TKEngineAds,TKVungle,TKAdColony");
        }
    }
    // Optional: when it is missing, or an integer other than 1 or 2, the template chosen during
    // start-up stays. Text that is not an integer ends the reading.
    if (auto forced = reply.value("forcedVideoAdTemplate")) {
        auto n = AdConfigReply::parseInt(*forced);
        if (!n) return stop("forcedVideoAdTemplate");
        if (*n == 1)
            FORCEDVIDEOADTEMPLATE = adapter<TKVungleImplementation>();
        else if (*n == 2)
            FORCEDVIDEOADTEMPLATE = adapter<TKEngineAdsImplementation>();
    }
    if (!videoAdImplementsPrioritized) {
        if (auto pattern = reply.value("videoPriorityPattern")) {
            videoAdImplementsPrioritized = listFromPattern(*pattern);
            GameLog::Log("LIVE VIDEO PRIORITIES ---");
            LogEvent(AdMediationKeys::REWARDEDVIDEOPRIORITYFETCHED, AdMediationKeys::REWARDEDVIDEO,
                     *pattern);
            for (auto& net : *videoAdImplementsPrioritized) GameLog::Log(AdapterName(net.get()));
        } else {
            videoAdImplementsPrioritized =
                listFromPattern("TKEngineAds,TKAppLovin,TKVungle,TKAdColony");
        }
    }
    // Required even when cross promotion is off; without it the reading ends before the networks
    // are started.
    auto show = reply.value("showCrossPromo");
    if (!show) return stop("showCrossPromo");
    // Compared as text, not as a number, so "01" would leave cross promotion off.
    if (*show == "1") {
        auto type = reply.value("crossPromoAdType");
        if (!type) return stop("crossPromoAdType");
        // Collected in a local and stored in Games only after all its elements were found. A
        // missing one leaves Games as it was, though local_isConsistent and the ad type may have
        // changed by then.
        CrossPromoGame game;
        auto name = reply.value("crossPromoGameName");
        if (!name) return stop("crossPromoGameName");
        game.Name = *name;
        auto bundle = reply.value("crossPromoGameBundle");
        if (!bundle) return stop("crossPromoGameBundle");
        game.Bundle = *bundle;
        auto iosId = reply.value("crossPromoGameIOSID");
        if (!iosId) return stop("crossPromoGameIOSID");
        game.appID = *iosId;
        auto consistent = reply.value("isConsistent");
        auto consistentValue = consistent ? AdConfigReply::parseInt(*consistent) : std::nullopt;
        if (!consistentValue) return stop("isConsistent");
        local_isConsistent = *consistentValue == 1;
        fetchedGameCrossPromoAdType = CrossPromoAdType::BannerBottom;
        auto image = reply.value("crossPromoBannerImageName");
        if (!image) return stop("crossPromoBannerImageName");
        game.ImageURL = *image;
        auto video = reply.value("promoVideoName");
        if (!video) return stop("promoVideoName");
        game.videoName = *video;
        // The position in this table is cast to CrossPromoAdType, so its order has to follow the
        // enum: "BannerRight" is entry 5 and becomes value 5. A type that matches no entry keeps
        // BannerBottom, set above.
        static const char* const kTypes[] = {
            "BannerTopLeft",     "BannerTop",   "BannerTopRight",   "BannerLeft",
            "BannerCenter",      "BannerRight", "BannerBottomLeft", "BannerBottom",
            "BannerBottomRight", "Video"};
        // The bound equals the table's length; an added name needs both changed.
        for (int i = 0; i < 10; ++i)
            if (*type == kTypes[i]) fetchedGameCrossPromoAdType = static_cast<CrossPromoAdType>(i);
        Games = std::vector<CrossPromoGame>{game};
        engine::Console::info(std::string("Fetched Is Consistent = ") +
                              (local_isConsistent ? "True" : "False"));
        FetchImages(fetchedGameCrossPromoAdType, local_isConsistent);
    }
    // Read before the call, since StartAdNetwork raises the flag. False before and true after
    // means this reply did the starting; a reply that lost to the timer gives false.
    bool before = ADNETWORKSTARTED;
    StartAdNetwork("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH");
    return !before && ADNETWORKSTARTED;
}

// ---- mediation ---------------------------------------------------------------------------------

namespace {

// The interstitial and video queues follow one set of rules; only these three calls differ.
struct AdKind {
    // Calls through these member pointers still reach each adapter's own override, which lets one
    // set of functions serve both ad kinds and all networks.
    bool (BasicAdNetwork::*requested)();
    bool (BasicAdNetwork::*loaded)();
    void (BasicAdNetwork::*request)();
};
constexpr AdKind kInterstitial{&BasicAdNetwork::IsInterstitialRequested,
                               &BasicAdNetwork::IsInterstitialLoaded,
                               &BasicAdNetwork::RequestInterstitial};
constexpr AdKind kVideo{&BasicAdNetwork::IsVideoAdRequested, &BasicAdNetwork::IsVideoAdLoaded,
                        &BasicAdNetwork::RequestVideoAd};

// Asks `net` for an ad unless it is already asked or holds one; true when it was asked.
bool requestIfIdle(BasicAdNetwork* net, const AdKind& kind) {
    // A null adapter counts as not asked, so requestAfter moves on to the next. AppLovin answers
    // for both kinds from one flag: once asked for a video, it is passed over for interstitials
    // too.
    if (!net || (net->*kind.requested)() || (net->*kind.loaded)()) return false;
    (net->*kind.request)();
    return true;
}

void requestTop(const std::optional<TKUtilities::AdList>& list, const AdKind& kind) {
    // Only the first network of the order is asked here; the others get their turn through
    // requestAfter when a network fails.
    if (list && !list->empty()) requestIfIdle(list->front().get(), kind);
}

}  // namespace

void TKUtilities::RequestTopPriorityInterstitial() {
    requestTop(interstitialImplementsPrioritized, kInterstitial);
}

void TKUtilities::RequestTopPriorityVideoAd() {
    requestTop(videoAdImplementsPrioritized, kVideo);
}

void TKUtilities::queueLoaded(const std::optional<AdList>& list, AdList& queue,
                              BasicAdNetwork* net) {
    // An ad from the order's first network goes to the front, others to the back. With EngineAds
    // first in the order and Vungle queued, a loaded EngineAds ad gives EngineAds, Vungle; an
    // AdColony ad then goes last.
    if (list && !list->empty() && sameType(list->front().get(), net))
        queue.insert(queue.begin(), net);
    else
        queue.emplace_back(net);
}

void TKUtilities::InterstitialLoadSuccess(BasicAdNetwork* net) {
    if (!net) return;
    queueLoaded(interstitialImplementsPrioritized, interstitialQueue, net);
    // A fallback's ad is now queued, but the top network is tried again all the same;
    // requestIfIdle skips it while it is still asked or holds an ad.
    RequestTopPriorityInterstitial();
}

void TKUtilities::VideoAdLoadSuccess(BasicAdNetwork* net) {
    if (!net) return;
    queueLoaded(videoAdImplementsPrioritized, videoAdQueue, net);
    RequestTopPriorityVideoAd();
}

// Asks the first idle network after the one that failed.
static void requestAfter(const std::optional<TKUtilities::AdList>& prioritized,
                         BasicAdNetwork* failed, const AdKind& kind) {
    if (!prioritized) return;
    const TKUtilities::AdList list = *prioritized;  // a request may report at once
    // Stays 0 when the failed network is not in the order, so the search then begins at the first
    // entry. In EngineAds, Vungle, AdColony, a failure of EngineAds tries Vungle, and AdColony if
    // Vungle is busy; a failure of AdColony tries nobody.
    size_t next = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (sameType(list[i].get(), failed)) {
            next = i + 1;
            break;
        }
    // Ends at the first network that took the request, so one failure leads to at most one new
    // request from here. It does not wrap round to the start, which would let failing networks ask
    // each other in a circle.
    for (size_t i = next; i < list.size(); ++i)
        if (requestIfIdle(list[i].get(), kind)) return;
}

void TKUtilities::InterstitialLoadFailed(BasicAdNetwork* net) {
    requestAfter(interstitialImplementsPrioritized, net, kInterstitial);
}

void TKUtilities::VideoAdLoadFailed(BasicAdNetwork* net) {
    requestAfter(videoAdImplementsPrioritized, net, kVideo);
}

void TKUtilities::ShowInterstitialAd(bool p_rateContolled) {
    if (!GamePrefs::Instance().showAds()) return;
    // Each rate-controlled call counts, shown or not. With a rate of 3, the calls that bring the
    // counter to 3, 6 and 9 go on and the others return; calls without rate control leave the
    // counter alone. The remainder is taken in 64 bits, so the lowest 32-bit counter with a rate
    // of -1 does not overflow.
    if (p_rateContolled) {
        // Wraps at the 32-bit limit instead of overflowing.
        INTERSTITALCOUNTER =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(INTERSTITALCOUNTER) + 1u);
        // A rate of 0 never shows (and never divides by zero).
        const bool show = INTERSTITIALRATE != 0 &&
                          static_cast<std::int64_t>(INTERSTITALCOUNTER) % INTERSTITIALRATE == 0;
        if (!show) {
            GameLog::Log("Rate Controlled But Dont Show");
            return;
        }
        GameLog::Log("Rate Controlled And Show");
    }
    engine::Console::info("SHOW INTERSTITIAL");
    if (!interstitialQueue.empty()) {
        // Sound goes off just before the ad; InterstitialOpened starts the routine that turns it
        // on again.
        StartSoundRoutine(false);
        // The entry leaves the queue before the adapter is called: if the adapter reports a new ad
        // during the call, that ad may be put at the front, and erasing afterwards would remove
        // the wrong one. An adapter that no longer exists uses up its entry without showing
        // anything.
        engine::Handle<BasicAdNetwork> head = interstitialQueue.front();
        interstitialQueue.erase(interstitialQueue.begin());
        if (BasicAdNetwork* net = head.get()) net->ShowInterstitialAd();
    }
    // Runs with an empty queue too, so a call that had nothing to show still prepares for the next
    // one.
    RequestTopPriorityInterstitial();
}

void TKUtilities::ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                              RewardedVideoAction p_rewardedVideoNotAvailableAction) {
    // Both actions are replaced on each call, whatever happens next, so an empty argument clears
    // the action of an earlier call.
    rewardedVideoCompleteAction = std::move(p_rewardedVideoCompleteAction);
    rewardedVideoNotAvailableAction = std::move(p_rewardedVideoNotAvailableAction);
    // ENABLE_EDITOR_TESTING applies only inside the engine's editor, which this game never runs
    // in, so the flag has no effect here.
    if (!videoAdQueue.empty()) {
        StartSoundRoutine(false);
        engine::Handle<BasicAdNetwork> head = videoAdQueue.front();
        videoAdQueue.erase(videoAdQueue.begin());
        if (BasicAdNetwork* net = head.get()) {
            LogEvent(AdMediationKeys::REWARDEDVIDEOSHOWN, AdMediationKeys::SHOWN, AdapterName(net));
            net->ShowVideoAd();
        }
        RequestTopPriorityVideoAd();
        return;
    }
    // This branch returns on its own: with the setting on and the queue empty, neither the
    // ordinary request nor the not-available action below is reached.
    if (forceRewardedVideo) {
        BasicAdNetwork* tmpl = FORCEDVIDEOADTEMPLATE.get();
        BasicAdNetwork* forced = nullptr;
        // The argument is a null pointer that only carries the type and is never dereferenced. The
        // adapter comes from the video order, so a template network that is absent from that order
        // gives null and no forced video.
        auto firstOf = [&](auto* sample) -> BasicAdNetwork* {
            using T = std::remove_pointer_t<decltype(sample)>;
            if (!videoAdImplementsPrioritized) return nullptr;
            for (auto& net : *videoAdImplementsPrioritized)
                if (isA<T>(net.get())) return net.get();
            return nullptr;
        };
        if (isA<TKVungleImplementation>(tmpl)) {
            GameLog::Log("VideoAd Queue Empty, Forcing Vungle Now");
            forced = firstOf(static_cast<TKVungleImplementation*>(nullptr));
        } else if (isA<TKEngineAdsImplementation>(tmpl)) {
            GameLog::Log("VideoAd Queue Empty, Forcing Engine Now");
            forced = firstOf(static_cast<TKEngineAdsImplementation*>(nullptr));
        }
        if (forced) {
            LogEvent(AdMediationKeys::FORCEDREWARDEDVIDEO, AdMediationKeys::SHOWN,
                     AdapterName(forced));
            forced->ShowForcedVideoAd();
        }
        return;
    }
    // Asked before the action runs, so the next ad is already under way if the action calls
    // ShowVideoAd again.
    RequestTopPriorityVideoAd();
    if (rewardedVideoNotAvailableAction) {
        RewardedVideoAction action = rewardedVideoNotAvailableAction;  // may replace itself
        action();
    }
}

void TKUtilities::VideoAdCompleted(BasicAdNetwork* p_adNetworkImplement) {
    // AdapterName accepts null, so a completion reported without an adapter is still logged.
    LogEvent(AdMediationKeys::REWARDEDVIDEOCOMPLETED, AdMediationKeys::COMPLETED,
             AdapterName(p_adNetworkImplement));
    StartSoundRoutine(true);
    RequestTopPriorityVideoAd();
    if (rewardedVideoCompleteAction) {
        // Copied because the action may call ShowVideoAd, which overwrites this member while the
        // action is still running.
        RewardedVideoAction action = rewardedVideoCompleteAction;
        action();
    }
}

void TKUtilities::InterstitialOpened() {
    StartSoundRoutine(true);
    RequestTopPriorityInterstitial();
}

void TKUtilities::DestroyBannerAd() {
    if (BasicAdNetwork* banner = BANNERNETWORK.get()) banner->DestroyBanner();
}

// ---- sound -------------------------------------------------------------------------------------

engine::Routine TKUtilities::SetSoundOffWithDelay() {
    co_await engine::WaitSeconds(kSoundDelay);
    engine::Audio::setPaused(true);
}

engine::Routine TKUtilities::SetSoundOnWithDelay() {
    co_await engine::WaitSeconds(kSoundDelay);
    engine::Audio::setPaused(false);
}

void TKUtilities::StartSoundRoutine(bool on) {
    // Ids of finished routines are dropped before a new one is added, so the list holds what
    // onPause may still have to stop and does not grow with each ad.
    auto& sched = world().scheduler();
    std::erase_if(soundRoutines_, [&](std::uint64_t id) { return !sched.running(id); });
    if (auto id = startRoutine(on ? SetSoundOnWithDelay() : SetSoundOffWithDelay()))
        soundRoutines_.push_back(id);
}

void TKUtilities::onPause(bool paused) {
    // Audio is paused for the whole game, so a hub that is already destroyed, such as a duplicate
    // removed in onCreate, must not touch it.
    if (destroyed()) return;
    // The application's pause acts at once: no frame runs while the window is minimised, and
    // game time stands still under the consent pop-up and the tutorial, so a delayed routine
    // would never fire. A pending delayed change would undo it, so it goes.
    for (std::uint64_t id : soundRoutines_) world().scheduler().stop(id);
    soundRoutines_.clear();
    // Works in both directions: returning to the application turns the sound on at once, even if
    // it was off for an ad.
    engine::Audio::setPaused(paused);
}

}  // namespace Corvantis
