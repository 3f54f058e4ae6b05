#pragma once
// Owns the seven achievement counters, the achievement sets and their claim rules, the
// achievements button with its badge, and the achievement list (one row per set, rebuilt from
// scratch whenever something may have changed).
//
// Activity code records events through one call:
//     if (auto* am = AchievementsManager::instance.get())
//         am->IncrementAchievementEvent(AchievementType::MERGE);
#include <optional>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/screens/Achievement.h"
#include "game/screens/AchievementSet.h"
#include "game/screens/AchievementType.h"

namespace Corvantis {

class AchievementsManager : public engine::ComponentOf<AchievementsManager> {
  public:
    AchievementsManager() { setWantsUpdate(false); }

    static inline engine::Handle<AchievementsManager> instance;

    // Counted and announced by position: positions 0 to 6 are visited in a fixed order; later
    // sets only show on the list.
    std::vector<AchievementSet*> achievementSets;
    // The list: an inactive row template, the container of the rows and their pictures.
    engine::Handle<engine::Object> achievementItemPrefab;
    engine::Handle<engine::Object> gridRoot;
    engine::SpriteRef rewardClaim, rewardNotAvailble, achievementSetComplete;
    engine::SpriteRef ribbon1, ribbon2, ribbon3;
    engine::SpriteRef starGrey, starGold;
    // Its first child is the badge, whose first child carries the claimable count.
    engine::Handle<engine::Object> achievementsButton;

    // The counters, one preference key each. A missing key reads as its default and is written
    // under its key on that read; a write stores at once.
    static int ACH_DATA_ITEMSUNLOCKED();
    static void setACH_DATA_ITEMSUNLOCKED(int value);
    static int ACH_DATA_LEVELREACHED();
    static void setACH_DATA_LEVELREACHED(int value);
    static int ACH_DATA_ITEMSBOUGHT();
    static void setACH_DATA_ITEMSBOUGHT(int value);
    static int ACH_DATA_MERGES();
    static void setACH_DATA_MERGES(int value);
    static int ACH_DATA_TAPS();
    static void setACH_DATA_TAPS(int value);
    static int ACH_DATA_CRATESOPENED();
    static void setACH_DATA_CRATESOPENED(int value);
    static int ACH_DATA_MYSTERIESOPENED();
    static void setACH_DATA_MYSTERIESOPENED(int value);
    // The counter of a type; nothing for a number that names no type.
    static std::optional<int> counter(AchievementType type);
    static std::string_view counterKey(AchievementType type);

    // Records one event: the counter goes up, tiers that became claimable are announced, and
    // the badge and button are refreshed. A number that names no type changes no counter.
    void IncrementAchievementEvent(AchievementType p_achievementType);
    // The tier's target is at or below its type's counter; false for an unknown type.
    static bool IsAchievementProgressCompleted(const Achievement* p_ach);
    // The number of claimable tiers among the first seven sets. Announces each newly claimable
    // tier: marks it reported and opens the achievement-unlocked notice with its name.
    int GetRewardsAvailable();
    // From level 2 on: shows the button and its badge; below, hides the button.
    void CaterAchivementsButton();

    // The claim bound to a row's reward button: the amount is the one shown on the row.
    void RewardButtonHandler(AchievementSet* set, int index, float amount);

    // The list rebuild, for the caller to start on this component.
    engine::Routine CreateAchievementItems(float p_waitTime);
    // Starts the rebuild on the next frame (scene buttons call it).
    void AchivementsManagerWorker();
    // Fills a row's progress text and bar for the tier.
    void SetProgress(const Achievement* p_ach, engine::Object* achievementObject);

    // Debug bursts for scene buttons: one recorded event per count, with all its effects.
    void DummyButton_IncrementMerge();
    void DummyButton_IncrementOpenTap();
    void DummyButton_IncrementOpenCrate();
    void DummyButton_IncrementBuy();
    void DummyButton_IncrementOpenMystery();
    void DummyButton_IncrementOpenUnlock();
    void DummyButton_IncrementOpenReach();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    engine::Routine CreateAchievementItemsRoutine(float p_waitTime);
    void fillRow(engine::Object* row, AchievementSet* set);
    void setBadge(int count);
    void increment(AchievementType type, int times);
};

}  // namespace Corvantis
