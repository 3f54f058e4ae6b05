#pragma once
// The services hub in a test world: a game canvas with one button under the hub's pop-ups, the
// hub's object with its six adapters (recording ones, or the game's own), the hub built the way
// the game builds it, and a fake network unless a test asks for the real one.
//
//     HubFixture h;
//     h.consent(1);
//     h.load();
//     h.runFor(1.0f);
#include <functional>
#include <string>
#include <vector>

#include "engine/web.h"
#include "game/ads/StudioSettings.h"
#include "game/ads/TKAdColonyImplementation.h"
#include "game/ads/TKAdmobImplementation.h"
#include "game/ads/TKAppLovinImplementation.h"
#include "game/ads/TKChartboostImplementation.h"
#include "game/ads/TKEngineAdsImplementation.h"
#include "game/ads/TKUtilities.h"
#include "game/ads/TKVungleImplementation.h"
#include "support/test_world.h"

// An adapter of the given class that records every call in a shared journal as "Label.Call" and
// answers the four queries from flags the test sets. It loads nothing by itself.
template <class Base>
class RecordingAdapter : public Base {
  public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    bool interstitialRequestedFlag = false, interstitialLoadedFlag = false;
    bool videoRequestedFlag = false, videoLoadedFlag = false;
    // Set by a request, like a network that starts loading.
    bool requestsMarkRequested = true;

    void note(const std::string& call) {
        if (journal) journal->push_back(label + "." + call);
    }
    void onStart() override { note("Start"); }
    void RequestVideoAd() override {
        note("RequestVideoAd");
        if (requestsMarkRequested) videoRequestedFlag = true;
    }
    void RequestInterstitial() override {
        note("RequestInterstitial");
        if (requestsMarkRequested) interstitialRequestedFlag = true;
    }
    void RequestBanner() override { note("RequestBanner"); }
    void ShowVideoAd() override { note("ShowVideoAd"); }
    void ShowInterstitialAd() override { note("ShowInterstitialAd"); }
    void ShowForcedVideoAd() override { note("ShowForcedVideoAd"); }
    void ShowForcedInterstitial() override { note("ShowForcedInterstitial"); }
    void DestroyBanner() override { note("DestroyBanner"); }
    bool IsVideoAdRequested() override { return videoRequestedFlag; }
    bool IsVideoAdLoaded() override { return videoLoadedFlag; }
    bool IsInterstitialRequested() override { return interstitialRequestedFlag; }
    bool IsInterstitialLoaded() override { return interstitialLoadedFlag; }
    std::unique_ptr<engine::Component> clone() const override {
        return std::make_unique<RecordingAdapter>(*this);
    }
};

using RecAdmob = RecordingAdapter<Corvantis::TKAdmobImplementation>;
using RecEngine = RecordingAdapter<Corvantis::TKEngineAdsImplementation>;
using RecVungle = RecordingAdapter<Corvantis::TKVungleImplementation>;
using RecAdColony = RecordingAdapter<Corvantis::TKAdColonyImplementation>;
using RecChartboost = RecordingAdapter<Corvantis::TKChartboostImplementation>;
using RecAppLovin = RecordingAdapter<Corvantis::TKAppLovinImplementation>;

class HubFixture {
  public:
    explicit HubFixture(std::uint64_t seed = 12345);
    ~HubFixture();

    TestWorld tw;
    Corvantis::StudioSettings settings = testSettings();
    bool realAdapters = false;  // the game's adapters instead of recording ones
    bool useNetwork = false;    // real transfers instead of the fake
    engine::WebFake web;
    // Runs inside the scene build, after the hub is made and before the load order.
    std::function<void(Corvantis::TKUtilities&, engine::Object& hubObject)> tweak;
    std::vector<std::string> journal;  // recording adapters' calls, all hubs

    Corvantis::TKUtilities* hub = nullptr;  // made by the last load
    engine::Object* hubObject = nullptr;
    engine::Object* underButton = nullptr;  // a game button under the hub's pop-ups
    int underClicks = 0;

    static Corvantis::StudioSettings testSettings();
    // "USERCONSENT" as stored by an earlier run (-1: absent).
    void consent(int value);
    // Builds and loads the fixture scene (again for a reload).
    void load();
    // Game seconds at 60 frames a second.
    void runFor(float seconds);
    // Frames of no game time until the real transfers end (at most `limit` real seconds);
    // returns the longest frame's real seconds.
    double settleTransfers(double limit = 10);

    // The logger's lines, in order, without the tag.
    static std::vector<std::string> logs();
    static bool logged(const std::string& text);
    static size_t loggedCount(const std::string& text);
    void clearLogs();

    template <class T>
    T* adapter() const {
        return hubObject ? hubObject->getComponent<T>() : nullptr;
    }
    // The class names of a priority list, or {"<absent>"}.
    static std::vector<std::string> names(
        const std::optional<Corvantis::TKUtilities::AdList>& list);
    static std::vector<std::string> names(const Corvantis::TKUtilities::AdList& list);
};
