#pragma once
// The earnings screen of the bottom bar: the board's coins per second now (doubled while the
// coin doubler runs) and what the last welcome back paid. It reads; it pays nothing.
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"
#include "game/board/NumberText.h"

namespace Corvantis {

class EarningsScreen : public engine::ComponentOf<EarningsScreen> {
  public:
    // The coins the last welcome back paid, its doubling included; missing until one paid.
    static constexpr std::string_view kLastWelcomeBackKey = "lastWelcomeBackPaid";
    // Kept by the welcome back each time it pays.
    static void RecordWelcomeBackPaid(double coins);

    engine::Handle<engine::Text> perSecondText;
    engine::Handle<engine::Text> doublerText;
    engine::Handle<engine::Text> lastWelcomeBackText;

    // Only from the first frame on: the coins-per-second sum reads the slots, which must have
    // rebuilt their pieces first. The figure and the doubler's time left move while it is open.
    void onUpdate() override { refresh(); }
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(perSecondText);
        m.remap(doublerText);
        m.remap(lastWelcomeBackText);
    }

  private:
    void refresh();
    NumberText::ShortHand perSecond_;
    NumberText::Time doubler_;
};

}  // namespace Corvantis
