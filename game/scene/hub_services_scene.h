#pragma once
// The hub's small services in the scene: the share canvas with its picture, the pre-loader, the
// message pop-up, and on both consent pop-ups a privacy-policy link and an entrance that plays
// each time they show.
#include "engine/object.h"
#include "game/ads/StudioSettings.h"

namespace Corvantis {

class TKUtilities;

// Above the hub's other canvases, under the consent pop-ups.
inline constexpr int kPreLoaderCanvasOrder = 55;
inline constexpr int kMessageCanvasOrder = 57;

// Adds them to `hubObject` once its consent pop-ups are built, and hands the hub its pages.
void buildHubServices(engine::Object* hubObject, TKUtilities* hub, const StudioSettings& settings);

}  // namespace Corvantis
