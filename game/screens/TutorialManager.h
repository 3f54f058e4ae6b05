#pragma once
// The two-part first-run tutorial.
//
// Part 1 runs at every start until it is complete, each time on a freshly reset game: one
// instruction panel per step, each waiting for its step's flag (tap the crate button, open the
// crate under the overlay, merge), then the wait for the new-unit pop-up to close, then the
// closing panel with the game paused. Part 2 waits for 1000 coins, a free slot and the main menu
// on top, then shows its panels, each with the game paused.
//
// Each part is remembered as complete by the presence of its key; other components hold features
// back until then. Marking a step done never advances a part by itself: only the part's routine
// moves the step index on, once it sees the current step's flag.
//
//     if (!TutorialManager::TUT_1_COMPLETE()) TutorialManager::CompleteTask_TUT1();
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace Corvantis {

class TutorialManager : public engine::ComponentOf<TutorialManager> {
  public:
    TutorialManager() { setWantsUpdate(false); }

    static inline engine::Handle<TutorialManager> instance;

    static constexpr const char* kTut1Key = "TUT_1_COMPLETE";
    static constexpr const char* kTut2Key = "TUT_2_COMPLETE";
    // Part 2 waits until the player holds at least this much.
    static constexpr float kTut2Coins = 1000;

    engine::Handle<engine::Object>
        BottomUI;               // the main menu's bottom bar, hidden in part 1's steps
    std::int32_t TUT1_PID = 0;  // the current step of part 1
    std::vector<engine::Handle<engine::Object>> Tut1_Panel;  // one per step; the last one closes
    std::int32_t TUT2_PID = 0;
    std::vector<engine::Handle<engine::Object>> Tut2_Panel;
    // One flag per step, true once the step's task is done.
    std::vector<bool> Tut1_Part;
    std::vector<bool> Tut2_Part;

    // The four statics below are process-wide, as the game's callers read them without a
    // manager at hand. Creating a manager resets all four, so each new game starts clean; a test
    // that drives their callers with no manager resets them itself.
    // True while a part's routine runs.
    static inline bool TUT_1_Inprogress = false;
    static inline bool TUT_2_Inprogress = false;
    // The new-unit pop-up was dismissed during part 1. Cleared when a manager is created.
    static inline bool newUnitDLGClosed = false;
    // Calls of CompleteTask_TUT1 since the manager was created (read by tests of the callers).
    static inline int completeTaskCalls = 0;

    // Complete when the key exists, whatever its value; true stores 1, false deletes the key.
    static bool TUT_1_COMPLETE();
    static void setTUT_1_COMPLETE(bool done);
    static bool TUT_2_COMPLETE();
    static void setTUT_2_COMPLETE(bool done);
    // Both parts complete.
    static bool TUTCompleted();

    // Let game time run again and mark the current step of the part done. Whoever calls
    // completes whatever step is current at that moment.
    static void CompleteTask_TUT1();
    static void CompleteTask_TUT2();
    // While part 1 is not complete: the new-unit pop-up was dismissed.
    static void CloseNewUnitDLG();

    // What is wrong with the panel and step lists, one line each; empty when they fit. At
    // creation the lines go to the console and missing flags are added, so a short list cannot
    // leave a step waiting forever.
    std::vector<std::string> CheckLists() const;

    engine::Routine TUT_1_Routine();
    engine::Routine TUT_2_Routine();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    // Right after the screen manager, which sets up the panels.
    int startOrder() const override { return -90; }
    void remapReferences(const engine::CloneMap& m) override;
};

}  // namespace Corvantis
