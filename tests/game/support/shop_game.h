#pragma once
// A returning player (both tutorial parts done, an empty board) on the real game scene, with the
// store's purchase service and the ad services faked, and short ways to the shop's managers.
//
//     ShopGame g;
//     g.load();
//     g.init();  // the store answers its registration
//     g.shop().BuyCoins();
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/object.h"
#include "game/board/Content.h"
#include "game/board/DataProvider.h"
#include "game/board/GameData.h"
#include "game/board/SlotData.h"
#include "game/economy/ShopManager.h"
#include "game/economy/TKInAppPurchaseManager.h"
#include "game/scene/game_scene.h"
#include "game/screens/GUIManager.h"
#include "game/screens/TutorialManager.h"
#include "support/test_world.h"

struct ShopGame {
    TestWorld tw;
    explicit ShopGame(const std::filesystem::path& prefsFile = {}) {
        using namespace Corvantis;
        if (!prefsFile.empty()) tw.prefs().open(prefsFile);
        const BoardContent& content = reloadBoardContent();
        tw.prefs().setInt(TutorialManager::kTut1Key, 1);
        tw.prefs().setInt(TutorialManager::kTut2Key, 1);
        for (SlotData* s : content.slots) s->setType(SlotType::Empty);
        registerGameScene(tw.world(), GameOptions{});
    }
    void load() { ASSERT_TRUE(tw.world().loadScene(Corvantis::kGameSceneName)); }
    void init() {
        tw.purchases().fireInitialized();
        tw.step();
    }
    Corvantis::GUIManager& gui() { return *Corvantis::GUIManager::Instance(); }
    Corvantis::GameData& data() { return *Corvantis::DataProvider::data(); }
    Corvantis::TKInAppPurchaseManager& iap() {
        return *Corvantis::TKInAppPurchaseManager::Instance;
    }
    Corvantis::ShopManager& shop() { return *Corvantis::ShopManager::instance; }
    Corvantis::ScreenId top() { return gui().CURRENTSCREENNAME(); }
    size_t stack() { return gui().navPanel.size(); }
    // An object of the scene by its path from the canvas.
    engine::Object* at(const std::string& path) {
        engine::Object* canvas = tw.scene().find("Canvas");
        return canvas ? canvas->find(path) : nullptr;
    }
};
