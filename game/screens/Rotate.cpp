#include "game/screens/Rotate.h"

#include <cmath>

#include "engine/world.h"

namespace Corvantis {

void Rotate::onUpdate() {
    float& angle = object()->rect().localRotation;
    // Kept within one turn so a spin that runs for hours keeps its precision.
    angle = std::fmod(angle + speed * engine::Time::deltaTime(), 360.0f);
}

}  // namespace Corvantis
