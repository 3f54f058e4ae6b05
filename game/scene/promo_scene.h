#pragma once
// The studio's small service components in the game scene: the local notifications and, when
// asked for, the developer test screen.
#include "engine/scene.h"

namespace Corvantis {

struct GameOptions;
class TKUtilities;

inline constexpr const char* kSdkTestUIName = "SDKTestUI";

void buildPromo(engine::Scene& scene, engine::Object* canvas, const GameOptions& options);
// The cross promotion's places on the services hub's object.
void buildCrossPromo(engine::Object* hub, TKUtilities* t);

}  // namespace Corvantis
