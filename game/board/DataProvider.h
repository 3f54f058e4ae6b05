#pragma once
// The data root of the game scene: the progress asset, every slot and unit asset, two board
// counters that live only while the game runs, and the VIP membership with its expiry.
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/object.h"

namespace Corvantis {

class GameData;
class SlotData;
class Unit;

class DataProvider : public engine::ComponentOf<DataProvider> {
  public:
    DataProvider() { setWantsUpdate(false); }

    static inline engine::Handle<DataProvider> instance;
    GameData* gameData = nullptr;
    std::vector<SlotData*> slots;
    std::vector<Unit*> units;
    int dragMergeCount = 0;     // drops onto a unit since the scene loaded
    float audoMergeSecond = 0;  // automatic-merge seconds left

    // The game data of the running data root, or null.
    static GameData* data();

    // Membership: "IsVipMember" holds 1 while the player is a member.
    static bool IsVipMember();
    static void setIsVipMember(bool value);
    // The expiry, kept under "LasthuiyuanTime" as a file time in decimal digits. A missing key
    // reads as now; text that is not a decimal integer reads as long past.
    static engine::DateTime RemindVIPTime();
    static void setRemindVIPTime(engine::DateTime value);
    // Seconds from now to the expiry.
    static double RemendingTimeSpanForVip();
    // True when the expiry is now or past. A membership found expired is ended, so the offers
    // that respect it come back.
    static bool VipOverdue();

    // Keys a reset keeps: what the player paid for and the consent answer.
    static constexpr std::string_view kKeptKeys[] = {"IsVipMember",       "LasthuiyuanTime",
                                                     "RemoveAds",         "showAds",
                                                     "starterPackBought", "USERCONSENT"};

    // Every slot and unit back to its first-run state and every other key deleted.
    void ResetData();
    // ResetData, then the active scene again (on the next frame, once the caller has returned).
    void ResetANDRestart();
    // Writes the store to storage.
    void SaveData();
    void TestCurrency(float freecoins);

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace Corvantis
