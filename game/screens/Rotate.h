#pragma once
// Constant spin of the object about the view axis.
#include "engine/object.h"

namespace Corvantis {

class Rotate : public engine::ComponentOf<Rotate> {
  public:
    float speed = 0;  // degrees per game second

    void onUpdate() override;
};

}  // namespace Corvantis
