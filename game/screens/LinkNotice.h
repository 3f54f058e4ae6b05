#pragma once
// A short notice that a link could not be opened (no browser on the desktop, say): it shows over
// every screen for a moment and takes no pointer. It listens to the platform for the whole run.
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace Corvantis {

class LinkNotice : public engine::ComponentOf<LinkNotice> {
  public:
    LinkNotice() { setWantsUpdate(false); }
    static inline engine::Handle<LinkNotice> instance;

    // Real seconds it stays: a link may fail while game time stands still.
    static constexpr float kShowSeconds = 2.5f;

    engine::Handle<engine::Object> panel;  // shown while the notice is up
    engine::Handle<engine::Text> text;

    // Shows the notice again from the start.
    void Show();
    bool isShowing() const;

    void onCreate() override;
    void onDestroy() override;
    void remapReferences(const engine::CloneMap& m) override {
        m.remap(panel);
        m.remap(text);
    }

  private:
    engine::Routine hideLater();
};

}  // namespace Corvantis
