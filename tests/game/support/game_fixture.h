#pragma once
// The game's board in a test world: the board's content loaded afresh from content/, the scene
// built the way the game builds it (canvas, then board), and helpers to reach slots, units and
// the progress. Optional parts: a crate spawner with crate templates and a level manager.
//
//     GameFixture g;
//     g.prefs().setInt(g.gameData().key("maxGridSlots"), 9);
//     g.load();
//     g.placeUnit(0, 3);
#include <filesystem>
#include <functional>

#include "engine/layout.h"
#include "game/board/Box.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/CustomGridLayout.h"
#include "game/board/DataProvider.h"
#include "game/board/DragableUnit.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LevelManager.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/scene/board_scene.h"
#include "game/screens/TutorialManager.h"
#include "services/analytics.h"
#include "services/track_library.h"
#include "support/test_world.h"

class GameFixture {
  public:
    explicit GameFixture(std::uint64_t seed = 12345);

    TestWorld tw;
    const Corvantis::BoardContent& content;
    Corvantis::BoardScene board;

    // Parts added by load() when set beforehand.
    bool withBoxManager = false;  // crate templates: normal levels 0 to 3, mystery, gift, video
    bool withLevelManager = false;
    // More scene parts, built after the board.
    std::function<void(engine::Scene&, engine::Object* canvas)> extra;

    // The analytics service and the tracking library, as fakes; load() answers the analytics
    // check with Available (unless told otherwise), so events reach the fake from the next frame.
    std::shared_ptr<services::AnalyticsFake> analytics;
    std::shared_ptr<services::TrackLibraryFake> trackLibrary;
    bool answerAnalytics = true;
    std::vector<std::string> analyticsEvents() const { return analytics->events(); }
    // Keys of the library's "recordEvent" calls, in order.
    std::vector<std::string> trackedKeys() const;

    engine::Prefs& prefs() { return tw.prefs(); }
    // Both tutorial parts, as a returning player has them.
    void completeTutorial();
    // Empty records for every slot, so a completed tutorial rebuilds no first-run layout.
    void emptyBoard();
    void load();
    // Runs the layout until it settles.
    void layout();

    Corvantis::Slot* slot(int index);
    Corvantis::SlotData& slotData(int index);
    Corvantis::Unit* unit(int id);
    Corvantis::GameData& gameData();
    Corvantis::GridManager& grid() { return *board.grid; }
    Corvantis::BoxManager* boxManager() { return Corvantis::BoxManager::instance.get(); }

    // A piece of the unit placed into the slot, as a crate or the store would place it.
    engine::Object* placeUnit(int slot, int unitId);
    // A crate made by hand in the slot (no spawner needed).
    engine::Object* placeCrate(int slot, Corvantis::BoxType type, int level = 0,
                               Corvantis::Unit* unit = nullptr);
    // The unit of the piece in the slot, or null.
    Corvantis::Unit* unitIn(int slot);
};
