/*
 * Assembles the whole game scene by running the separate builders in one fixed order. They share
 * no state here beyond the scene, the canvas and the options; later builders find what earlier
 * ones made by searching the scene. That makes the call order part of the contract, both for these
 * lookups and for what draws on top.
 */
#include "game/scene/game_scene.h"

#include "engine/ui.h"
#include "game/board/Content.h"
#include "game/economy/ShopManager.h"
#include "game/economy/StoreChangeIcon.h"
#include "game/scene/achievements_scene.h"
#include "game/scene/ads_scene.h"
#include "game/scene/board_scene.h"
#include "game/scene/crates_scene.h"
#include "game/scene/economy_scene.h"
#include "game/scene/effect_looks.h"
#include "game/scene/effects_scene.h"
#include "game/scene/hub_scene.h"
#include "game/scene/levels_scene.h"
#include "game/scene/log_window_scene.h"
#include "game/scene/look_scene.h"
#include "game/scene/promo_scene.h"
#include "game/scene/scene_kit.h"
#include "game/scene/screen_bands.h"
#include "game/scene/screens_scene.h"
#include "game/scene/shop_scene.h"
#include "game/scene/store_scene.h"
#include "game/scene/tracking_scene.h"
#include "game/scene/tutorial_scene.h"
#include "game/tracking/FireBaseManager.h"

namespace Corvantis {

void buildSceneRoot(engine::Scene& scene, const GameOptions&) {
    engine::Object* canvas = scene.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    kit::stretch(canvas);
}

// The managers created directly here are root objects of their own, outside the canvas tree.
void buildServices(engine::Scene& scene) {
    buildAds(scene);
    scene.createObject("FireBaseManager")->addComponent<FireBaseManager>();
    scene.createObject("ShopManager")->addComponent<ShopManager>();
    buildPurchases(scene);
    scene.createObject("StoreChangeIcon")->addComponent<StoreChangeIcon>();
}

void registerGameScene(engine::World& world, const GameOptions& options) {
    // The options are captured by copy, so the builder does not depend on the caller's object
    // staying alive.
    world.registerScene(kGameSceneName, [options](engine::Scene& scene) {
        buildSceneRoot(scene, options);
        // Finds the canvas by the name buildSceneRoot gave it, so the two strings must change
        // together.
        engine::Object* canvas = scene.find("Canvas");
        buildBoard(scene, canvas, loadBoardContent());
        // Screens draw over the board, so they come after it.
        buildScreens(canvas);
        buildOfferWallButton(canvas);
        buildAchievements(scene, canvas);
        buildCrates(scene, canvas);
        buildLevels(scene, canvas);
        // Slips its layers beneath the screen panels, which must therefore already be on the
        // canvas.
        buildEffects(scene, canvas);
        buildServices(scene);
        buildTracking(scene);
        buildEconomy(scene, canvas);
        buildShopScreens(scene, canvas);
        buildStore(scene, canvas);
        // Dresses in a single pass the components that exist now; a crate or coin pop-up built
        // later would keep its plain look. Without a coin total in the scene, the flying coins get
        // a fallback sprite and no target.
        dressEffects(scene, canvas);
        buildStudioHub(scene, options);
        buildPromo(scene, canvas, options);
        buildLook(scene, canvas);
        // Last on the canvas: its panels draw above everything.
        buildTutorial(scene, canvas);
        buildLogWindow(canvas, options.logWindow);
        buildScreenBands(canvas);
    });
}

}  // namespace Corvantis
