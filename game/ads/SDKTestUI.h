#pragma once
// Developer test screen: one button that shows the tracking bridge's install channel.
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"

namespace Corvantis {

class SDKTestUI : public engine::ComponentOf<SDKTestUI> {
  public:
    static constexpr const char* kButtonLabel = "vextraTraceBridge Init";
    // Screen units, measured from the top-left corner.
    static constexpr float kX = 100, kY = 100, kWidth = 400, kHeight = 200;

    engine::Handle<engine::Text> mText;

    void SetText(std::string_view media);
    // The button's rectangle in canvas space.
    static engine::Rect ButtonRect();

    void onUpdate() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(mText); }
};

}  // namespace Corvantis
