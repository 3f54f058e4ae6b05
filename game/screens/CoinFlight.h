#pragma once
// Coins that fly from a claimed reward to the coin total: a small pool of coin pictures, shown
// only while they fly. Purely a look: the coins are paid before they leave.
//
//     if (CoinFlight* f = CoinFlight::instance.get()) f->Fly(*claimButton);
#include <vector>

#include "engine/object.h"
#include "engine/rect_placement.h"
#include "engine/routine.h"

namespace Corvantis {

class CoinFlight : public engine::ComponentOf<CoinFlight> {
  public:
    CoinFlight() { setWantsUpdate(false); }

    static inline engine::Handle<CoinFlight> instance;

    // The pool: an inactive object whose children each show a coin; it is shown only while the
    // coins fly and takes no pointer.
    engine::Handle<engine::Object> pool;
    // Where the coins land (the coin total); without it they head for the top right corner.
    // While a full screen hides it, they land on the claiming screen's total of the same name.
    engine::Handle<engine::Object> target;
    float seconds = 0.65f;  // each coin's flight
    float stagger = 0.06f;  // between two coins leaving

    // Sends the coins from the object's position. The pool joins the screen that holds the
    // object, above what it shows so far, so a screen opened later covers it; a flight still
    // under way starts again from the new point.
    void Fly(engine::Object& from);
    bool isFlying() const;

    void onCreate() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override;

  private:
    engine::Routine flight();
    // Places every coin for the time since the flight began; false once all have landed.
    bool place();
    // The total the coins fly to from a claim on `screen`.
    engine::Object* landing(engine::Object* screen) const;

    engine::Vec2 from_, to_;
    engine::Handle<engine::Object> landedOn_;
    float time_ = 0;
    bool landed_ = false;
};

}  // namespace Corvantis
