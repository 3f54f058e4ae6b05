#pragma once
// The studio services hub in the scene: the TKUtilities component on the adapters' kept object,
// with its canvases and the two consent pop-ups. Its pop-ups draw above the game's and the
// tutorial's; a shown pop-up covers the screen and takes every tap. The promotion's canvases draw
// below the game's, in the screen's bands.
#include "engine/object.h"
#include "game/ads/StudioSettings.h"

namespace Corvantis {

class TKUtilities;

// Sorting orders of the hub's canvases: above the game canvas (0) and each other.
inline constexpr int kHubCanvasOrder = 50;
inline constexpr int kConsentCanvasOrder = 60;
// Below the game canvas: whatever the game shows draws over a promotion.
inline constexpr int kPromoCanvasOrder = -10;

struct GameOptions;

// The hub of the game scene, on the adapters' kept object made by this load; a later load that
// keeps the first object adds nothing. The command line's studio server replaces the setting.
void buildStudioHub(engine::Scene& scene, const GameOptions& options);

// Adds the hub and its children to `hubObject` (the object that carries the adapters).
TKUtilities* buildServicesHub(engine::Object* hubObject, const StudioSettings& settings);

}  // namespace Corvantis
