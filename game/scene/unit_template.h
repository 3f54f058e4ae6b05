#pragma once
// The unit piece template of the game scene.
#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/scene.h"

namespace Corvantis {

// Object names inside a piece.
inline constexpr const char* kUnitBaseName = "Image_Base";
inline constexpr const char* kMergeShineName = "MergeShine";
inline constexpr const char* kCoinPopUpName = "CoinPopUp";

// Creates the piece under `holder` (keep it inactive): a canvas group and a pay pulse (scale
// tween) on the piece; children in this order: the base that takes the pointer, the picture
// (child 1, with the tween that pops it in whenever a unit is shown), the merge shine (hidden;
// a rotation and a scale tween, hidden again when the scale tween ends) and the coin pop-up
// (hidden; a rise and a fade, hidden again when the fade ends).
engine::Object* buildUnitTemplate(engine::Scene& scene, engine::Object* holder, engine::Vec2 size,
                                  engine::Vec2 pictureSize);

}  // namespace Corvantis
