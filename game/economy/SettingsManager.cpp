/*
 * Keeps each setting in the preference store and treats the buttons as a view of it. A sound,
 * music or vibration button writes its setting and then calls UpdateMuteUI, which reads everything
 * back, switches the button pairs and passes the mutes to the sound and music managers. The
 * notification toggle takes its own path, since it also has pending notifications to cancel.
 */
#include "game/economy/SettingsManager.h"

#include "engine/world.h"
#include "game/ads/AdsControl.h"
#include "game/ads/TKNotificationsManager.h"
#include "game/screens/MusicManager.h"
#include "game/screens/SFXManager.h"

namespace Corvantis {

namespace {

constexpr const char* kSoundMuteKey = "SOUNDMUTE";
constexpr const char* kMusicMuteKey = "MUSICMUTE";
constexpr const char* kVibrationKey = "VIBRATION";
constexpr const char* kNotificationKey = "LOCALNOTIFICATION";
constexpr const char* kNotificationMarkerKey = "SetLocalNotificationOnStart";

// Off must delete the key: the mute getters test only whether it exists, so a stored 0 would still
// read as muted.
void setPresence(std::string_view key, bool on) {
    if (on)
        engine::prefs().setInt(key, 1);
    else
        engine::prefs().deleteKey(key);
}

// Reading can write: a missing key is stored as 1 first. A stored value other than 1 reads as off.
bool readOneWithDefault(std::string_view key) {
    auto& p = engine::prefs();
    if (!p.hasKey(key)) p.setInt(key, 1);
    return p.getInt(key, 1) == 1;
}

void show(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->setActive(on);
}

void openStorePage() {
    if (AdsControl* ads = AdsControl::Instance()) ads->RateMyGame();
}

}  // namespace

bool SettingsManager::SOUNDMUTE() {
    return engine::prefs().hasKey(kSoundMuteKey);
}
void SettingsManager::setSOUNDMUTE(bool value) {
    setPresence(kSoundMuteKey, value);
}
bool SettingsManager::MUSICMUTE() {
    return engine::prefs().hasKey(kMusicMuteKey);
}
void SettingsManager::setMUSICMUTE(bool value) {
    setPresence(kMusicMuteKey, value);
}
bool SettingsManager::VIBRATION() {
    return readOneWithDefault(kVibrationKey);
}
void SettingsManager::setVIBRATION(bool value) {
    engine::prefs().setInt(kVibrationKey, value ? 1 : 0);
}
bool SettingsManager::LOCALNOTIFICATION() {
    return readOneWithDefault(kNotificationKey);
}
void SettingsManager::setLOCALNOTIFICATION(bool value) {
    engine::prefs().setInt(kNotificationKey, value ? 1 : 0);
}

void SettingsManager::onCreate() {
    engine::claimInstance(instance, this);
    auto& p = engine::prefs();
    // Runs once per preference store: the marker is absent on the first launch, so notifications
    // are switched on and the marker written. Later launches find it and keep the player's choice.
    if (!p.hasKey(kNotificationMarkerKey)) {
        setLOCALNOTIFICATION(true);
        p.setInt(kNotificationMarkerKey, 1);
    }
    // Set without notifying, so that showing the stored value does not count as the player
    // flipping the toggle.
    if (engine::Toggle* toggle = localNotificationToggle.get())
        toggle->setIsOnWithoutNotify(LOCALNOTIFICATION());
}

void SettingsManager::onDestroy() {
    engine::releaseInstance(instance, this);
}

void SettingsManager::onStart() {
    UpdateMuteUI();
}

// Can be called at any time, as it depends only on the stored settings. A missing sound or music
// manager is skipped and gets no mute from this call.
void SettingsManager::UpdateMuteUI() {
    const bool soundMuted = SOUNDMUTE();
    const bool musicMuted = MUSICMUTE();
    // The OFF button is the one seen while muted, and the ON button while not; exactly one of each
    // pair is switched on.
    show(soundOFF_Button, soundMuted);
    show(soundON_Button, !soundMuted);
    show(musicOFF_Button, musicMuted);
    show(musicON_Button, !musicMuted);
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->Mute(soundMuted);
    if (MusicManager* music = MusicManager::instance.get()) music->Mute(musicMuted);
    const bool vibration = VIBRATION();
    show(vibrationON_Button, vibration);
    show(vibrationOFF_Button, !vibration);
}

// The argument is the new muted state, so true silences the sound.
void SettingsManager::Button_MuteSound(bool val) {
    setSOUNDMUTE(val);
    UpdateMuteUI();
}

void SettingsManager::Button_MuteMusic(bool val) {
    setMUSICMUTE(val);
    UpdateMuteUI();
}

void SettingsManager::Button_SetVibration(bool val) {
    setVIBRATION(val);
    UpdateMuteUI();
}

// Takes the new state from the toggle itself. Turning it on only stores the setting; turning it
// off also resets notifications 20, 21 and 22, and nothing here schedules them again.
void SettingsManager::Button_ToggleNotification() {
    engine::Toggle* toggle = localNotificationToggle.get();
    if (!toggle) return;
    setLOCALNOTIFICATION(toggle->isOn());
    if (toggle->isOn()) return;
    if (TKNotificationsManager* n = TKNotificationsManager::Instance.get())
        for (int id : kCancelledNotifications) n->ResetLocalNotification(id);
}

// All three social buttons lead to the same store page.
void SettingsManager::Button_FacebookClicked() {
    openStorePage();
}
void SettingsManager::Button_TwitterClicked() {
    openStorePage();
}
void SettingsManager::Button_InstagramClicked() {
    openStorePage();
}

// The static instance handle is left out, as it belongs to the class and not to one copy.
void SettingsManager::remapReferences(const engine::CloneMap& m) {
    m.remap(localNotificationToggle);
    m.remap(soundON_Button);
    m.remap(soundOFF_Button);
    m.remap(musicON_Button);
    m.remap(musicOFF_Button);
    m.remap(vibrationON_Button);
    m.remap(vibrationOFF_Button);
}

}  // namespace Corvantis
