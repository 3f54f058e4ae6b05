/*
 * Runs the two tutorial parts as routines that show a panel, wait for that step's flag and move
 * on. The lifecycle code picks the routine from the stored keys, and part 1 starts part 2 when it
 * ends. Game code answers through static calls that set flags and restart time, while the step
 * indices move only inside the routines. Panels and flags are parallel lists joined by index, so
 * the flags are padded at creation, before a routine can wait on them.
 */
#include "game/screens/TutorialManager.h"

#include <string>

#include "engine/console.h"
#include "engine/world.h"
#include "game/board/BoxManager.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/screens/GUIManager.h"

namespace Corvantis {

namespace {

// An index outside the list reads as "not done", so a wait on a missing flag would never end.
bool flagAt(const std::vector<bool>& flags, std::int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < flags.size() &&
           flags[static_cast<size_t>(index)];
}

// Ignores an index outside the list. After part 2 with three panels and three flags, TUT2_PID is
// 3, and a late CompleteTask_TUT2 changes no flag.
void setFlagAt(std::vector<bool>& flags, std::int32_t index, bool value) {
    if (index >= 0 && static_cast<size_t>(index) < flags.size())
        flags[static_cast<size_t>(index)] = value;
}

// Null both for an index outside the list and for a handle that resolves to nothing; show()
// accepts either.
engine::Object* panelAt(const std::vector<engine::Handle<engine::Object>>& panels,
                        std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= panels.size()) return nullptr;
    return panels[static_cast<size_t>(index)].get();
}

void show(engine::Object* o, bool on) {
    if (o) o->setActive(on);
}

// Undoing deletes the key instead of storing 0, because the readers test only for presence and a
// stored 0 would count as complete.
void setKey(const char* key, bool done) {
    if (done)
        engine::prefs().setInt(key, 1);
    else
        engine::prefs().deleteKey(key);
}

void checkPart(std::vector<std::string>& out, const char* panelField, const char* flagField,
               const std::vector<engine::Handle<engine::Object>>& panels,
               const std::vector<bool>& flags) {
    const std::string prefix = "TutorialManager: ";
    for (size_t i = 0; i < panels.size(); ++i)
        if (!panels[i])
            out.push_back(prefix + panelField + " entry " + std::to_string(i) + " names no panel");
    // Surplus flags are not reported, since the routines take their step count from the panels.
    // Three panels with two flags give a line.
    if (flags.size() < panels.size())
        out.push_back(prefix + flagField + " has " + std::to_string(flags.size()) +
                      " flags for the " + std::to_string(panels.size()) + " panels of " +
                      panelField);
}

}  // namespace

// ---- stored progress -----------------------------------------------------------------------

bool TutorialManager::TUT_1_COMPLETE() {
    return engine::prefs().hasKey(kTut1Key);
}
void TutorialManager::setTUT_1_COMPLETE(bool done) {
    setKey(kTut1Key, done);
}
bool TutorialManager::TUT_2_COMPLETE() {
    return engine::prefs().hasKey(kTut2Key);
}
void TutorialManager::setTUT_2_COMPLETE(bool done) {
    setKey(kTut2Key, done);
}
bool TutorialManager::TUTCompleted() {
    return TUT_1_COMPLETE() && TUT_2_COMPLETE();
}

// ---- entry points --------------------------------------------------------------------------

void TutorialManager::CompleteTask_TUT1() {
    // Comes before the instance test, so game time restarts even when no manager exists.
    engine::Time::setTimeScale(1);
    ++completeTaskCalls;
    // Two calls before the routine resumes mark the same step, because the index has not moved in
    // between.
    if (TutorialManager* t = instance.get()) setFlagAt(t->Tut1_Part, t->TUT1_PID, true);
}

void TutorialManager::CompleteTask_TUT2() {
    engine::Time::setTimeScale(1);
    if (TutorialManager* t = instance.get()) setFlagAt(t->Tut2_Part, t->TUT2_PID, true);
}

void TutorialManager::CloseNewUnitDLG() {
    // A dismissal during the instruction steps is kept, so the later wait in TUT_1_Routine finds
    // its condition already met.
    if (!TUT_1_COMPLETE()) newUnitDLGClosed = true;
}

// ---- lifecycle -----------------------------------------------------------------------------

std::vector<std::string> TutorialManager::CheckLists() const {
    std::vector<std::string> out;
    // checkPart has nothing to walk in an empty list and would stay silent. An empty Tut2_Panel is
    // accepted: part 2 then completes without showing a panel.
    if (Tut1_Panel.empty())
        out.push_back("TutorialManager: Tut1_Panel holds no panel; part 1 needs its closing panel");
    checkPart(out, "Tut1_Panel", "Tut1_Part", Tut1_Panel, Tut1_Part);
    checkPart(out, "Tut2_Panel", "Tut2_Part", Tut2_Panel, Tut2_Part);
    return out;
}

void TutorialManager::onCreate() {
    instance = this;
    // A new manager has no part running yet, whatever an earlier scene left behind.
    TUT_1_Inprogress = TUT_2_Inprogress = false;
    newUnitDLGClosed = false;
    completeTaskCalls = 0;
    // Must come before the padding below, which would hide the missing flags from the check.
    for (const std::string& line : CheckLists()) engine::Console::error(line);
    // Only ever grows the list: four panels with two flags gain two false ones, and the values
    // already there stay.
    if (Tut1_Part.size() < Tut1_Panel.size()) Tut1_Part.resize(Tut1_Panel.size(), false);
    if (Tut2_Part.size() < Tut2_Panel.size()) Tut2_Part.resize(Tut2_Panel.size(), false);
}

void TutorialManager::onDestroy() {
    // If another manager has registered since, the progress flags are its own and stay as they
    // are. The test has to precede the release of the instance.
    if (instance.get() == this) TUT_1_Inprogress = TUT_2_Inprogress = false;
    engine::releaseInstance(instance, this);
}

void TutorialManager::remapReferences(const engine::CloneMap& m) {
    m.remap(BottomUI);
    m.remap(Tut1_Panel);
    m.remap(Tut2_Panel);
}

void TutorialManager::onStart() {
    // Hidden even when the tutorial is complete, so a panel left active in the scene does not stay
    // on screen.
    for (auto& panel : Tut1_Panel) show(panel.get(), false);
    for (auto& panel : Tut2_Panel) show(panel.get(), false);
    if (TUTCompleted()) return;
    if (TUT_1_COMPLETE()) {
        startRoutine(TUT_2_Routine());
        return;
    }
    // Part 1 always begins on a fresh game, so a player who left during it starts over.
    if (DataProvider* data = DataProvider::instance.get()) data->ResetData();
    startRoutine(TUT_1_Routine());
}

// ---- the parts -----------------------------------------------------------------------------

engine::Routine TutorialManager::TUT_1_Routine() {
    TUT_1_Inprogress = true;
    TUT1_PID = 0;
    show(BottomUI.get(), false);

    // Every panel but the closing one is an instruction step; the game keeps running.
    const auto steps = static_cast<std::int32_t>(Tut1_Panel.size()) - 1;
    // With four panels, steps is 3: indices 0 to 2 run here and 3 is left for the closing panel.
    // The size is cast to signed before the subtraction, so an empty list gives -1 and skips the
    // loop.
    while (TUT1_PID < steps) {
        show(panelAt(Tut1_Panel, TUT1_PID), true);
        co_await engine::WaitUntil([this] { return flagAt(Tut1_Part, TUT1_PID); });
        show(panelAt(Tut1_Panel, TUT1_PID), false);
        // Moves on only after the panel is hidden, as hiding looks it up by the same index.
        ++TUT1_PID;
    }

    show(BottomUI.get(), true);
    if (BoxManager* boxes = BoxManager::instance.get()) boxes->FreeSlotCheck();
    co_await engine::WaitUntil([] { return newUnitDLGClosed; });
    // Stored before the closing panel shows, so a player who quits on that panel goes on with part
    // 2 at the next start.
    setTUT_1_COMPLETE(true);

    if (engine::Object* closing = panelAt(Tut1_Panel, TUT1_PID)) {
        // A crate tap or a merge during the dialog wait already marked this step; only a
        // completion while the panel shows may close it, or it would vanish at once and leave
        // game time stopped.
        setFlagAt(Tut1_Part, TUT1_PID, false);
        show(closing, true);
        engine::Time::setTimeScale(0);
        co_await engine::WaitUntil([this] { return flagAt(Tut1_Part, TUT1_PID); });
        // The flag lists are public, so a flag may be set without CompleteTask_TUT1; time restarts
        // here in that case too.
        engine::Time::setTimeScale(1);
        show(panelAt(Tut1_Panel, TUT1_PID), false);
    }
    TUT_1_Inprogress = false;
    startRoutine(TUT_2_Routine());
}

engine::Routine TutorialManager::TUT_2_Routine() {
    // Set before the waits below, so it also reads true while no panel is showing yet.
    TUT_2_Inprogress = true;
    TUT2_PID = 0;

    // One condition after the other: a condition that held is not asked again.
    co_await engine::WaitUntil([] {
        GameData* data = DataProvider::data();
        // Missing data counts as "not yet" and is asked for again; the two waits below treat their
        // managers alike.
        return data && data->playerCoins() >= kTut2Coins;
    });
    // Coins may fall again during this wait, say from 1200 to 300, and part 2 still goes on.
    co_await engine::WaitUntil([] {
        GridManager* grid = GridManager::instance.get();
        return grid && grid->hasFreeSlot();
    });
    co_await engine::WaitUntil([] {
        GUIManager* gui = GUIManager::Instance();
        return gui && gui->CURRENTSCREENNAME() == ScreenId::MainMenu;
    });

    const auto steps = static_cast<std::int32_t>(Tut2_Panel.size());
    while (TUT2_PID < steps) {
        show(panelAt(Tut2_Panel, TUT2_PID), true);
        // Stopped anew for each step, because completing the previous one restarted time.
        engine::Time::setTimeScale(0);
        co_await engine::WaitUntil([this] { return flagAt(Tut2_Part, TUT2_PID); });
        engine::Time::setTimeScale(1);
        show(panelAt(Tut2_Panel, TUT2_PID), false);
        ++TUT2_PID;
    }
    // Stored only after the last panel, so leaving midway repeats part 2 from its first condition.
    setTUT_2_COMPLETE(true);
    TUT_2_Inprogress = false;
}

}  // namespace Corvantis
