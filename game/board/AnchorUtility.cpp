/*
 * Turns a preset into fixed anchor or pivot fractions and writes them straight into the caller's
 * placement. Both methods are plain switches without state: SetAnchor writes the position and
 * anchors, SetPivot the pivot. Neither adjusts the other's fields, so a caller that wants both
 * calls both.
 */
#include "game/board/AnchorUtility.h"

namespace Corvantis {

void AnchorUtility::SetAnchor(engine::RectPlacement& source, AnchorPreset allign, int offsetX,
                              int offsetY) {
    // Written before the switch, so the offset applies even to a preset that leaves the anchors
    // alone, such as BottomStretch.
    source.anchoredPosition = {static_cast<float>(offsetX), static_cast<float>(offsetY)};

    auto set = [&](engine::Vec2 min, engine::Vec2 max) {
        source.anchorMin = min;
        source.anchorMax = max;
    };
    switch (allign) {
        // x runs from 0 at the left to 1 at the right and y from 0 at the bottom to 1 at the top,
        // so the top-left corner is (0, 1). Equal min and max pin the rectangle to one point.
        case AnchorPreset::TopLeft:
            set({0, 1}, {0, 1});
            break;
        case AnchorPreset::TopCenter:
            set({0.5f, 1}, {0.5f, 1});
            break;
        case AnchorPreset::TopRight:
            set({1, 1}, {1, 1});
            break;
        case AnchorPreset::MiddleLeft:
            set({0, 0.5f}, {0, 0.5f});
            break;
        case AnchorPreset::MiddleCenter:
            set({0.5f, 0.5f}, {0.5f, 0.5f});
            break;
        case AnchorPreset::MiddleRight:
            set({1, 0.5f}, {1, 0.5f});
            break;
        case AnchorPreset::BottomLeft:
            set({0, 0}, {0, 0});
            break;
        case AnchorPreset::BottonCenter:
            set({0.5f, 0}, {0.5f, 0});
            break;
        case AnchorPreset::BottomRight:
            set({1, 0}, {1, 0});
            break;
        // In the one-way stretch presets min and max differ on one axis: here x stays 0 while y
        // spans 0 to 1.
        case AnchorPreset::VertStretchLeft:
            set({0, 0}, {0, 1});
            break;
        case AnchorPreset::VertStretchRight:
            set({1, 0}, {1, 1});
            break;
        case AnchorPreset::VertStretchCenter:
            set({0.5f, 0}, {0.5f, 1});
            break;
        case AnchorPreset::HorStretchTop:
            set({0, 1}, {1, 1});
            break;
        case AnchorPreset::HorStretchMiddle:
            set({0, 0.5f}, {1, 0.5f});
            break;
        case AnchorPreset::HorStretchBottom:
            set({0, 0}, {1, 0});
            break;
        case AnchorPreset::StretchAll:
            set({0, 0}, {1, 1});
            break;
        case AnchorPreset::BottomStretch:
        default:
            break;
    }
}

void AnchorUtility::SetPivot(engine::RectPlacement& source, PivotPreset preset) {
    switch (preset) {
        case PivotPreset::TopLeft:
            source.pivot = {0, 1};
            break;
        case PivotPreset::TopCenter:
            source.pivot = {0.5f, 1};
            break;
        case PivotPreset::TopRight:
            source.pivot = {1, 1};
            break;
        case PivotPreset::MiddleLeft:
            source.pivot = {0, 0.5f};
            break;
        case PivotPreset::MiddleCenter:
            source.pivot = {0.5f, 0.5f};
            break;
        case PivotPreset::MiddleRight:
            source.pivot = {1, 0.5f};
            break;
        case PivotPreset::BottomLeft:
            source.pivot = {0, 0};
            break;
        case PivotPreset::BottomCenter:
            source.pivot = {0.5f, 0};
            break;
        case PivotPreset::BottomRight:
            source.pivot = {1, 0};
            break;
        // The stretch presets have no counterpart here; PivotPreset ends at BottomRight = 8, so
        // only a cast value arrives at this case.
        default:
            break;
    }
}

}  // namespace Corvantis
