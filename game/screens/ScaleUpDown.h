#pragma once
// An endless pulse: the object's scale grows to bigScale and shrinks back to normalScale, half
// a second each way, while the behaviour is enabled.
#include <string>

#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/tween.h"

namespace Corvantis {

class ScaleUpDown : public engine::ComponentOf<ScaleUpDown> {
  public:
    ScaleUpDown() { setWantsUpdate(false); }

    // What the next scale tween is asked for; each leg fills it afresh.
    struct TweenArgs {
        engine::Vec3 scale{1, 1, 1};
        float time = 0;
        std::string oncomplete;  // operation sent to the object by name when the tween ends
        engine::Ease easetype = engine::Ease::Linear;
    };

    engine::Vec3 bigScale{0.9f, 0.9f, 0.9f};
    engine::Vec3 normalScale{1, 1, 1};
    TweenArgs ht;

    void ToBigDone();
    void ToNormalDone();

    void onEnable() override;
    void onDisable() override;
    bool onMessage(std::string_view name) override;

  private:
    void ScaleBig();
    void ScaleNormal();
    void startTween();

    engine::TweenRunner::Id tween_ = 0;
};

}  // namespace Corvantis
