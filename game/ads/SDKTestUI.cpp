/*
 * Draws the button every frame and puts the install channel into the text on a press.
 */
#include "game/ads/SDKTestUI.h"

#include "game/tracking/CvextraTrace.h"

namespace Corvantis {

void SDKTestUI::SetText(std::string_view media) {
    if (engine::Text* t = mText.get()) t->text = media;
}

engine::Rect SDKTestUI::ButtonRect() {
    const engine::Vec2 canvas = engine::canvasSize();
    // Turns the distance from the top into a y from the bottom: a canvas 1080 high gives 1080 -
    // 100 - 200 = 780.
    return {kX, canvas.y - kY - kHeight, kWidth, kHeight};
}

void SDKTestUI::onUpdate() {
    if (engine::Gui::button(ButtonRect(), kButtonLabel))
        SetText(CvextraTrace::GetChannel().value_or(""));
}

}  // namespace Corvantis
