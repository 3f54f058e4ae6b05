/*
 * Checks that reading a preference flag for the first time also stores its default, and that the
 * start-up marker is written only once per run.
 */
#include <gtest/gtest.h>

#include "game/economy/GamePrefs.h"
#include "support/test_world.h"

using Corvantis::GamePrefs;

TEST(GamePrefs, FlagsWriteTheirDefaultOnFirstReadAndTheFirstRunMarkerOnce) {
    TestWorld tw;
    tw.load([](engine::Scene&) {});
    // The flag is static, so it is cleared here to make the first InitializeGame call write the
    // marker whatever ran earlier.
    GamePrefs::IsGameInitialized = false;
    auto& prefs = tw.prefs();

    GamePrefs::InitializeGame();
    EXPECT_EQ(prefs.getInt("prefsSet"), 1);
    prefs.deleteKey("prefsSet");
    GamePrefs::InitializeGame();
    EXPECT_FALSE(prefs.hasKey("prefsSet")) << "the marker is written once per run";

    auto& gp = GamePrefs::Instance();
    EXPECT_TRUE(gp.showAds());
    EXPECT_EQ(prefs.getInt("showAds", -1), 1);
    EXPECT_FALSE(gp.rateClicked());
    EXPECT_EQ(prefs.getInt("rateClicked", -1), 0);
    EXPECT_TRUE(gp.soundEnabled());
    EXPECT_EQ(prefs.getInt("soundEnabled", -1), 1);

    gp.AllAdsRemoved();
    EXPECT_FALSE(gp.showAds());
    EXPECT_EQ(prefs.getInt("showAds", -1), 0);
    prefs.setInt("showAds", 7);
    EXPECT_FALSE(gp.showAds()) << "only 1 reads as true";
}
