#pragma once
// Assembles the game scene from content/.
#include <string>

#include "engine/world.h"

namespace Corvantis {

struct GameOptions {
    bool logWindow = false;    // show the on-screen log list
    bool sdkTestUI = false;    // show the developer test screen
    std::string studioServer;  // in place of the studio server of the settings when set
};

inline constexpr const char* kGameSceneName = "Game";

// Registers the game scene under kGameSceneName; the caller loads it.
void registerGameScene(engine::World& world, const GameOptions& options);

// The scene's parts, each in its own file; called in this order.
void buildSceneRoot(engine::Scene& scene, const GameOptions& options);
// The stand-ins for outside services the game calls.
void buildServices(engine::Scene& scene);

}  // namespace Corvantis
