#pragma once
// The settings screen's controls: sound and music mute, vibration, the local-notification
// switch, and three social buttons that open the game's store page. The settings live only in
// the preference store; this component sits on an object that stays active, so the stored mute
// reaches the players at start whether or not the screen was ever opened.
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class SettingsManager : public engine::ComponentOf<SettingsManager> {
  public:
    SettingsManager() { setWantsUpdate(false); }

    static inline engine::Handle<SettingsManager> instance;
    // Notifications cancelled when the player turns notifications off.
    static constexpr int kCancelledNotifications[] = {20, 21, 22};

    engine::Handle<engine::Toggle> localNotificationToggle;
    engine::Handle<engine::Object> soundON_Button, soundOFF_Button;
    engine::Handle<engine::Object> musicON_Button, musicOFF_Button;
    engine::Handle<engine::Object> vibrationON_Button, vibrationOFF_Button;

    // Muted while the key exists.
    static bool SOUNDMUTE();
    static void setSOUNDMUTE(bool value);
    static bool MUSICMUTE();
    static void setMUSICMUTE(bool value);
    // On when 1; a missing key reads 1 and is written so.
    static bool VIBRATION();
    static void setVIBRATION(bool value);
    static bool LOCALNOTIFICATION();
    static void setLOCALNOTIFICATION(bool value);

    // The buttons and the players in line with the stored settings.
    void UpdateMuteUI();
    void Button_MuteSound(bool val);
    void Button_MuteMusic(bool val);
    void Button_SetVibration(bool val);
    void Button_ToggleNotification();
    void Button_FacebookClicked();
    void Button_TwitterClicked();
    void Button_InstagramClicked();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;
};

}  // namespace Corvantis
