#pragma once
// The screen's bands: while the ad banner shows, the band at the top where it sits, and while a
// promotion shows, the band of its place (the top row's along the top edge, under the banner;
// every other place and the video along the bottom edge). The game's canvas and the hub's
// pop-ups are fitted, whole and in proportion, into what the bands leave, so nothing the game
// draws or takes taps on lies under an ad or a promotion. Applied every frame after the update
// hooks, before layout and drawing; a change waits while the pointer is down. While a pop-up's
// backdrop dims the game, a shade dims what lies around it too (the promotion's bands and the
// sides), so the pop-up reads as above the promotion and takes the taps there.
#include "engine/object.h"
#include "engine/rect_placement.h"

namespace Corvantis {

// The banner the ad facade asks for: 320x50 at the top.
inline constexpr float kAdBannerBand = 50;
// Kept between a promotion's place and its band's edges.
inline constexpr float kPromoBandPadding = 6;

class ScreenBands : public engine::ComponentOf<ScreenBands> {
  public:
    ScreenBands() { setWantsUpdate(false); }
    static inline engine::Handle<ScreenBands> instance;

    struct Bands {
        float adTop = 0;        // the ad banner's, at the very top
        float promoTop = 0;     // under it
        float promoBottom = 0;  // at the very bottom
        bool operator==(const Bands&) const = default;
    };
    // What shows now, measured from the banner's state and the promotion's active places.
    Bands measure() const;
    // The bands last applied, and the part of the canvas they leave to the game.
    const Bands& applied() const { return applied_; }
    engine::Rect gameArea() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    engine::Handle<engine::Object> shadeRoot;

  private:
    void apply();
    void fitTo(const Bands& b);
    void shade(const Bands& b);
    int hook_ = 0;
    bool fitted_ = false;
    Bands applied_;
};

// Between the promotion's canvases and the game's.
inline constexpr int kShadeCanvasOrder = -5;
inline constexpr const char* kShadeName = "ScreenShade";

// Puts the bands' component on the game's canvas, with the shade.
void buildScreenBands(engine::Object* canvas);

}  // namespace Corvantis
