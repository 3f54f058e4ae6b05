#pragma once
// A label showing, every frame, the player's coins or the board's coins per second; the latter
// turns green while coins count double.
#include <cstdint>

#include "engine/object.h"
#include "engine/ui.h"
#include "game/board/NumberText.h"

namespace Corvantis {

enum class CoinsDisplayMode : std::int32_t { totalCoins = 0, coinPerSec = 1 };

class PlayerCoinsDisplay : public engine::ComponentOf<PlayerCoinsDisplay> {
  public:
    static constexpr engine::Color kNormal{1, 1, 1, 1};
    static constexpr engine::Color kDoubled{0, 1, 0, 1};

    CoinsDisplayMode display = CoinsDisplayMode::totalCoins;
    engine::Handle<engine::Text> coinsText;  // the text on the same object, taken at start

    void onStart() override;
    void onUpdate() override;
    void remapReferences(const engine::CloneMap& m) override { m.remap(coinsText); }

  private:
    NumberText::ShortHand shown_;
};

}  // namespace Corvantis
