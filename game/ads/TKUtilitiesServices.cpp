// The hub's small services: the privacy page, the rate prompt, the share entry, the message
// pop-up and the pre-loader, and the few operations nothing in the game reaches.
#include <cstdint>

#include "engine/platform.h"
#include "engine/world.h"
#include "game/ads/TKUtilities.h"
#include "game/board/GameLog.h"
#include "game/economy/GamePrefs.h"
#include "game/screens/TKMessagePanel.h"

namespace Corvantis {

void TKUtilities::Button_PrivacyPolicyLinkClicked() {
    // The label must match exactly; any other opens nothing.
    const std::string* page = nullptr;
    if (domain == "Durvo")
        page = &privacyPageDurvo;
    else if (domain == "Talvesk")
        page = &privacyPageTalvesk;
    else if (domain == "Kelmora")
        page = &privacyPageKelmora;
    if (page && !page->empty()) world().service<engine::Platform>().openUrl(*page);
}

void TKUtilities::RateGame(bool p_rateControlled) {
    if (p_rateControlled) {
        // Wraps at the 32-bit limit instead of overflowing when the rate is never reached.
        RATECOUNTER = static_cast<std::int32_t>(static_cast<std::uint32_t>(RATECOUNTER) + 1u);
        if (RATECOUNTER != RATERATE) return;
        RATECOUNTER = 0;
        if (GamePrefs::Instance().rateClicked()) return;
    }
    ShowRateGameDialogue();
}

void TKUtilities::ShowRateGameDialogue() {
    world().service<engine::Platform>().openUrl("market://details?id=" + gameBundle);
}

void TKUtilities::ShareOnSocialPlatform(ShareSuccessCallback p_socialSharingSuccessCallBack,
                                        std::string_view p_title, std::string_view p_message,
                                        ShareTarget p_socialPlatform) {
    const std::string text = std::string(p_message) + " " + downloadGamePage + gameBundle;
    GameLog::Log(text);
    if (SocialSharing* sharing = SocialSharing::Instance())
        sharing->ShareOnSocialPlatform(std::move(p_socialSharingSuccessCallBack), p_title, text,
                                       p_socialPlatform);
}

void TKUtilities::ShowMessagePopUp(std::string_view p_title, std::string_view p_message) {
    engine::Object* panel = tkMessagePanel.get();
    if (!panel) return;
    // Shown first: what the panel does on showing runs before the texts are set.
    panel->setActive(true);
    if (auto* message = panel->getComponent<Talvesk::UI::TKMessagePanel>())
        message->ShowMessage(p_title, p_message);
}

void TKUtilities::HideMessagePopUp() {
    if (engine::Object* panel = tkMessagePanel.get()) panel->setActive(false);
}

void TKUtilities::ShowPreLoader() {
    if (engine::Object* canvas = tkPreLoaderCanvas.get()) canvas->setActive(true);
}

void TKUtilities::HidePreLoader() {
    if (engine::Object* canvas = tkPreLoaderCanvas.get()) canvas->setActive(false);
}

void TKUtilities::LogEvent(std::string_view) {}

void TKUtilities::LogEvent(std::string_view, std::string_view, std::string_view) {}

void TKUtilities::LogScreen(std::string_view) {}

// ---- reached by nothing in the game ------------------------------------------------------------

void TKUtilities::SetSoundOff() {
    StartSoundRoutine(false);
}

void TKUtilities::SetSoundOn() {
    StartSoundRoutine(true);
}

void TKUtilities::ShowFacebookConnectScreen() {
    if (engine::Object* canvas = facebookConnectCanvas.get()) canvas->setActive(true);
    showingFacebookConnect = true;
}

void TKUtilities::HideFacebookConnectScreen() {
    startRoutine(ConnectScreenHideRoutine());
}

engine::Routine TKUtilities::ConnectScreenHideRoutine() {
    co_await engine::WaitSeconds(2);
    if (engine::Object* canvas = facebookConnectCanvas.get()) canvas->setActive(false);
    showingFacebookConnect = false;
}

void TKUtilities::OnHideEngine(bool isGameShown) {
    engine::Time::setTimeScale(isGameShown ? 1.0f : 0.0f);
}

void TKUtilities::InitCallback() {}

}  // namespace Corvantis
