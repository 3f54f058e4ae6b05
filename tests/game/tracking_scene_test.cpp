// The real game scene over the service simulations: each call site writes its event to the files
// in the data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/ui.h"
#include "game/board/Box.h"
#include "game/board/BoxManager.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/GridManager.h"
#include "game/board/LandFillManager.h"
#include "game/board/LevelManager.h"
#include "game/board/Slot.h"
#include "game/board/SlotData.h"
#include "game/board/Unit.h"
#include "game/board/UnitManager.h"
#include "game/economy/GiftboxPanel.h"
#include "game/scene/game_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/MessagePanel.h"
#include "game/screens/TutorialManager.h"
#include "game/tracking/CvextraTrace.h"
#include "game/tracking/FireBaseManager.h"
#include "services/settings.h"
#include "support/ads_kit.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace Corvantis;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The value of `field` on every line, each line parsed.
Strings column(const fs::path& file, const char* field) {
    Strings out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        if (j.is_object() && j.contains(field)) {
            const auto& v = j[field];
            out.push_back(v.is_string() ? v.get<std::string>() : v.dump());
        }
    }
    return out;
}

bool has(const Strings& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

engine::Vec2 centre(int slot) {
    return engine::worldRect(*GridManager::instance->gridSlots[slot]->object()).center();
}

}  // namespace

TEST(TrackingInTheGame, EveryCallSiteWritesItsEventToTheFiles) {
    TempDir dir("tracking_scene");
    TestWorld tw(7);
    services::ServiceSettings settings;
    settings.analyticsDelaySeconds = 0;
    services::installSimulations(tw.world(), settings, dir.path);

    // A returning player at level number 3 with two equal units and three land-fill charges.
    const BoardContent& content = reloadBoardContent();
    tw.prefs().setInt(TutorialManager::kTut1Key, 1);
    tw.prefs().setInt(TutorialManager::kTut2Key, 1);
    tw.prefs().setInt("USERCONSENT", 1);  // answered in an earlier run: no consent pop-up
    for (SlotData* s : content.slots) s->setType(SlotType::Empty);
    content.units[4]->setStatus(UnitStatus::unlocked);
    content.units[5]->setStatus(UnitStatus::unlocked);
    registerGameScene(tw.world(), GameOptions{});
    ASSERT_TRUE(tw.world().loadScene(kGameSceneName));
    // The check answers on the simulation's worker; frames run until its answer is handed over.
    for (int frame = 0; frame < 100000 && !FireBaseManager::Instance()->initialized(); ++frame) {
        tw.step();
        std::this_thread::yield();
    }
    ASSERT_TRUE(FireBaseManager::Instance()->initialized());
    GUIManager& gui = *GUIManager::Instance();
    auto toMenu = [&] {
        for (int n = 0; n < 10 && gui.CURRENTSCREENNAME() != ScreenId::MainMenu; ++n) gui.Back();
    };
    DataProvider::data()->setCurrentPlayerLevelIndex(2);

    // The thirtieth drop onto a unit, with a video: the automatic-merge offer, taken.
    adskit::videoReady(tw);
    for (int slot : {0, 1})
        UnitManager::instance->SpawnUnit(GridManager::instance->gridSlots[slot].get(), 4);
    tw.step();
    DataProvider::instance->dragMergeCount = 29;
    std::uint64_t seed = 1;
    for (;; ++seed) {
        engine::Random::seed(seed);
        if (engine::Random::range(0, 100) > 50) break;
    }
    tw.press(centre(0));
    tw.move((centre(0) + centre(1)) * 0.5f);
    tw.move(centre(1));
    engine::Random::seed(seed);
    tw.release(centre(1));
    engine::Object* top = gui.CURRENTPANEL();
    ASSERT_TRUE(top && top->getComponent<MessagePanel>()) << "the offer shows";
    top->getComponent<MessagePanel>()->Button_Confirm();
    tw.step();

    // A level-up.
    const int levelNo = LevelManager::instance->currentLevel().levelNo;
    LevelManager::instance->IncLevelValue(100000);
    tw.step();
    toMenu();
    const std::string levelEvent = "LEVEL" + std::to_string(levelNo + 1);

    // A normal crate opened by a tap, then gift crates upgraded without and with a video.
    auto crateIn = [&](int slot, BoxType type) {
        Slot* s = GridManager::instance->gridSlots[slot].get();
        if (s->item()) s->item()->destroy();
        tw.step();
        BoxManager::instance->SpawnBox(s, type);
        return s->item()->getComponent<Box>();
    };
    crateIn(2, BoxType::Normal)->BoxClick_Button();
    tw.step();
    GiftboxPanel* panel = tw.scene().findComponent<GiftboxPanel>(true);
    ASSERT_NE(panel, nullptr);
    auto upgrade = [&] {
        tw.run(1.1f);
        engine::Object* button = panel->object()->find("Window/Button_Upgrade");
        ASSERT_TRUE(button && button->activeInHierarchy());
        button->getComponent<engine::Button>()->click();
        tw.step();
    };
    DataProvider::data()->setHighestUnitUnlocked(30);  // room above the crate for an upgrade
    adskit::videoReady(tw, false);
    crateIn(3, BoxType::Gift)->BoxClick_Button();
    upgrade();
    toMenu();
    adskit::videoReady(tw);
    crateIn(4, BoxType::Gift)->BoxClick_Button();
    upgrade();
    toMenu();

    // Land fill: by a charge, then for a video without one ready and with one.
    LandFillManager::Instance->FillLand();
    adskit::videoReady(tw, false);
    LandFillManager::Instance->WatchVideoToFillLand();
    toMenu();
    adskit::videoReady(tw);
    LandFillManager::Instance->WatchVideoToFillLand();
    tw.step();

    const Strings analytics = column(dir.path / services::kAnalyticsEventFile, "event");
    for (const std::string& e :
         {levelEvent, std::string("BoxOpened"), std::string("VideoNotAvailableGiftBoxUpgrade"),
          std::string("GiftBoxUpgraded"), std::string("LandAutoFilled"),
          std::string("AddedLandFills"), std::string("VideoWatchedToGetLandFill"),
          std::string("VideoNotAvailableLandFill"), std::string("VideoAutoMergeActivae")})
        EXPECT_TRUE(has(analytics, e)) << e << " is missing from the analytics file";

    const Strings calls = column(dir.path / services::kTrackingEventFile, "call");
    const Strings args = column(dir.path / services::kTrackingEventFile, "args");
    EXPECT_TRUE(has(args, "[\"" + levelEvent + "\",1]")) << levelEvent;
    EXPECT_EQ(calls.front(), "new");
    EXPECT_TRUE(has(calls, "start"));
}
