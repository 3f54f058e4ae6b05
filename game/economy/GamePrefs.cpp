/*
 * Reads and writes the service flags straight through to the current world's preference store. The
 * singleton holds no values, so each getter call sees what the store has now, and the first use of
 * the object also runs the first-run step.
 */
#include "game/economy/GamePrefs.h"

#include <string_view>

#include "engine/world.h"

namespace Corvantis {

namespace {

// Looked up on each call rather than kept, so a change of current world changes the store used.
engine::Prefs& store() {
    return engine::World::current().prefs();
}

// A flag stored as 1 or 0; a missing key gets its default written on the first read.
bool readFlag(std::string_view key, bool def) {
    auto& p = store();
    if (!p.hasKey(key)) p.setInt(key, def ? 1 : 0);
    // Only 1 reads as true; a stored 2, for instance, reads as false.
    return p.getInt(key, def ? 1 : 0) == 1;
}

void writeFlag(std::string_view key, bool value) {
    store().setInt(key, value ? 1 : 0);
}

}  // namespace

GamePrefs& GamePrefs::Instance() {
    if (!instance) {
        instance.reset(new GamePrefs());
        if (!IsGameInitialized) InitializeGame();
    }
    return *instance;
}

void GamePrefs::InitializeGame() {
    // A store that already carries the marker is not written again.
    if (IsGameInitialized || store().hasKey("prefsSet")) return;
    store().setInt("prefsSet", 1);
    IsGameInitialized = true;
}

bool GamePrefs::showAds() const {
    return readFlag("showAds", true);
}
void GamePrefs::showAds(bool value) {
    writeFlag("showAds", value);
}
bool GamePrefs::rateClicked() const {
    return readFlag("rateClicked", false);
}
void GamePrefs::rateClicked(bool value) {
    writeFlag("rateClicked", value);
}
bool GamePrefs::soundEnabled() const {
    return readFlag("soundEnabled", true);
}
void GamePrefs::soundEnabled(bool value) {
    writeFlag("soundEnabled", value);
}

}  // namespace Corvantis
