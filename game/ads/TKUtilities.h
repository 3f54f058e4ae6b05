#pragma once
// The studio's services hub: one component on the kept object that carries the six ad-network
// adapters. At first run it asks for consent with game time stopped; then, in the background,
// it finds its canvases, asks the studio server for the ad configuration and starts the ad
// networks from the reply or, six seconds on, from the defaults. Play never waits for it. It
// mediates interstitials and rewarded videos over the adapters and pauses sound around ads and
// while the application is paused. No play code calls it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/web.h"
#include "game/ads/BasicAdNetwork.h"
#include "game/ads/CrossPromoGame.h"
#include "game/ads/GameItem.h"
#include "game/tracking/SocialSharing.h"

namespace engine {
class VideoPlayer;
}

namespace Corvantis {

enum class UtilitiesOrientation { portrait = 0, landscape = 1 };

using RewardedVideoAction = std::function<void()>;

class TKUtilities : public engine::ComponentOf<TKUtilities> {
  public:
    using AdList = std::vector<engine::Handle<BasicAdNetwork>>;

    TKUtilities() { setWantsUpdate(false); }

    // ---- designer values and settings ----
    std::string gameBundle_Android;
    std::string gameBundle_IOS;
    std::string gameBundle;
    std::string domain;
    std::string baseUrl;  // a setting; every server path is appended to it
    std::optional<std::vector<CrossPromoGame>> Games;
    std::string platform = "Android";
    UtilitiesOrientation orientation = UtilitiesOrientation::portrait;
    bool forceRewardedVideo = true;
    bool ENABLE_EDITOR_TESTING = false;
    bool local_isConsistent = false;
    // The configuration request's time-outs and reply cap (settings).
    engine::WebOptions requestOptions;
    // The seven built-in AdMob test devices (a setting).
    std::vector<std::string> builtInAdmobTestIds;
    // The privacy page of each studio label and the download page the package id is appended
    // to (settings).
    std::string privacyPageDurvo;
    std::string privacyPageTalvesk;
    std::string privacyPageKelmora;
    std::string downloadGamePage;

    // ---- mediation ----
    std::optional<AdList> interstitialImplementsPrioritized;
    AdList interstitialQueue;
    std::optional<AdList> videoAdImplementsPrioritized;
    AdList videoAdQueue;

    // ---- scene references (looked up at start-up unless set by the scene) ----
    engine::Handle<engine::Object> bannerCanvas;
    engine::Handle<engine::Object> crossPromoVideoHolder;
    engine::Handle<engine::Object> crossPromoVideoPlayer;
    engine::Handle<engine::Object> tkPreLoaderCanvas;
    engine::Handle<engine::Object> tkBannerAdCanvas;
    engine::Handle<engine::Object> socialSharePanel;
    engine::Handle<engine::Object> image_socialShareTexture;
    engine::Handle<engine::Object> consentPopUpPortrait;
    engine::Handle<engine::Object> consentPopUpLandscape;
    engine::Handle<engine::Object> tkMessagePanel;
    std::vector<engine::Handle<engine::Object>> customVideoCrossPromoObjects;
    engine::Handle<engine::Object> facebookConnectCanvas;  // nothing in the game sets it
    bool showingFacebookConnect = false;

    // ---- counters and choices ----
    std::int32_t INTERSTITIALRATE = 3;
    std::int32_t INTERSTITALCOUNTER = 0;
    std::int32_t RATERATE = 10;
    std::int32_t RATECOUNTER = 0;
    std::optional<std::vector<std::string>> ADMOBTESTIDS;
    engine::Handle<BasicAdNetwork> BANNERNETWORK;
    engine::Handle<BasicAdNetwork> FORCEDVIDEOADTEMPLATE;
    bool ADNETWORKSTARTED = false;
    CrossPromoAdType fetchedGameCrossPromoAdType = CrossPromoAdType::BannerTopLeft;
    // Callers bind their targets through handles: the hub keeps these for the run.
    RewardedVideoAction rewardedVideoCompleteAction;
    RewardedVideoAction rewardedVideoNotAvailableAction;

    // The first hub created; a later one removes itself.
    static inline engine::Handle<TKUtilities> Instance;

    // ---- consent ----
    static constexpr const char* kConsentKey = "USERCONSENT";
    void ConsentReceived(bool p_consent);
    bool USERCONSENT() const;
    void USERCONSENT(bool value);

    // ---- mediation (public report and show entries) ----
    void InterstitialLoadSuccess(BasicAdNetwork* p_adNetworkImplement);
    void VideoAdLoadSuccess(BasicAdNetwork* p_adNetworkImplement);
    void InterstitialLoadFailed(BasicAdNetwork* p_adNetworkImplement);
    void VideoAdLoadFailed(BasicAdNetwork* p_adNetworkImplement);
    void ShowInterstitialAd(bool p_rateContolled);
    void ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                     RewardedVideoAction p_rewardedVideoNotAvailableAction);
    void VideoAdCompleted(BasicAdNetwork* p_adNetworkImplement);
    void InterstitialOpened();
    void DestroyBannerAd();

    // ---- small services for the buttons of the hub's canvases and other components ----
    void Button_PrivacyPolicyLinkClicked();
    // Opens the store page every RATERATE-th rate-controlled call unless the player has rated;
    // a call that is not rate-controlled opens it at once.
    void RateGame(bool p_rateControlled);
    void ShareOnSocialPlatform(ShareSuccessCallback p_socialSharingSuccessCallBack,
                               std::string_view p_title, std::string_view p_message,
                               ShareTarget p_socialPlatform);
    void ShowMessagePopUp(std::string_view p_title, std::string_view p_message);
    void HideMessagePopUp();
    void ShowPreLoader();
    void HidePreLoader();
    // Event hooks with no effect: the hub passes its mediation keys here.
    void LogEvent(std::string_view p_name);
    void LogEvent(std::string_view p_name, std::string_view p_parameterName,
                  std::string_view p_value);
    void LogScreen(std::string_view p_screenName);

    // Applies a configuration reply's text (steps after the request); true when it started the
    // networks. Used by the configuration routine, and by tests on its own.
    bool ApplyRemoteConfig(std::string_view text);

    // ---- cross promotion ----
    // Starts one download per promoted game; the calls are kept, in order. Pictures are fetched
    // in every run, videos once into a cache folder of their own in the data folder.
    void FetchImages(CrossPromoAdType p_cpat, bool p_isCons);
    std::vector<std::pair<CrossPromoAdType, bool>> fetchImagesCalls;
    engine::SpriteRef crossPromoImage;                     // the last banner picture downloaded
    std::vector<engine::Handle<GameItem>> promoGamesList;  // the studio's game list; unused
    engine::WebOptions promoImageOptions{10, 30, 4u * 1024 * 1024};
    engine::WebOptions promoVideoOptions{10, 120, 64u * 1024 * 1024};
    // Cached videos live in their own folder of the data folder, so no name reaches the save.
    static constexpr const char* kPromoVideoFolder = "promo-videos";
    static std::filesystem::path PromoVideoFolder();
    static std::filesystem::path PromoVideoPath(const std::string& videoName);
    // A video counts as cached when a non-empty regular file holds it.
    static bool IsCachedVideo(const std::filesystem::path& file);
    // Where a video's bytes wait until the download is whole.
    static std::filesystem::path PromoVideoDownloadPath(const std::string& videoName);
    // A name from the configuration is used only when it is a plain file name.
    static bool IsPlainFileName(std::string_view name);
    // Two or more parts joined by ".", each a letter then letters, digits or "_".
    static bool IsPackageId(std::string_view id);
    engine::Routine FetchSingleImage(CrossPromoFetchJob p);
    void SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons);
    engine::Routine SetBannerOnCanvas(CrossPromoGame game, CrossPromoAdType p_cpat, bool p_isCons);
    void ShowCrossPromo();
    void HideCrossPromo();
    void ItemClicked();

    // The class name of an adapter, as the log shows it.
    static std::string AdapterName(const BasicAdNetwork* net);

    void onCreate() override;
    void onPause(bool paused) override;

  private:
    engine::Routine InitializeTKUtilitiesHeavyFunctions(bool p_wait);
    engine::Routine StartAdNetworkAfterDelay();
    engine::Routine SelectAdNetwork();
    engine::Routine SetSoundOffWithDelay();
    engine::Routine SetSoundOnWithDelay();
    void StartAdNetwork(std::string_view str);
    void RequestTopPriorityInterstitial();
    void RequestTopPriorityVideoAd();
    static void queueLoaded(const std::optional<AdList>& list, AdList& queue, BasicAdNetwork* net);
    void StartSoundRoutine(bool on);
    void ShowRateGameDialogue();
    void SetSoundOff();
    void SetSoundOn();
    void ShowFacebookConnectScreen();
    void HideFacebookConnectScreen();
    engine::Routine ConnectScreenHideRoutine();
    void OnHideEngine(bool isGameShown);
    void InitCallback();

    template <class T>
    BasicAdNetwork* adapter() const;
    // The adapter a configured network name selects, or null.
    BasicAdNetwork* adapterNamed(std::string_view name) const;
    AdList listFromPattern(std::string_view pattern) const;
    engine::Object* requiredChild(std::string_view path) const;

    engine::Routine PromoMediaDownloadRoutine(CrossPromoFetchJob p);
    engine::Routine PromoBannerPlaceRoutine(CrossPromoGame game, CrossPromoAdType p_cpat,
                                            bool p_isCons);
    // Renames a whole download into the cache; false, with the partial file gone, otherwise.
    bool PlaceDownloadedVideo(const std::string& videoName, const engine::WebRequest& req);
    engine::VideoPlayer* videoPlayer() const;

    std::vector<std::uint64_t> soundRoutines_;  // delayed sound changes not yet run
};

}  // namespace Corvantis
