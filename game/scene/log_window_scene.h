#pragma once
// The on-screen log window that GameLog writes to.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace Corvantis {

// On the log window: adds the console's other lines (warnings, errors, the game's info lines) to
// the logger's entries, keeps the newest kKeptLines lines, shows the panel only once there is
// a line, and keeps the window just above the main menu, so the board and the menu bar stay
// readable under it while every other screen and dialog draws over it.
class LogWindowFeed : public engine::ComponentOf<LogWindowFeed> {
  public:
    static constexpr size_t kKeptLines = 200;

    void onEnable() override;
    void onUpdate() override;
    // Moves the window to just after the main menu's panel (nothing without one).
    void PlaceAboveMainMenu();

  private:
    engine::Text* logText() const;
    engine::Routine KeepUnderDialogs();

    std::uint64_t seenLines_ = 0;  // console lines looked at so far
    size_t seenLength_ = std::string::npos;
};

// Adds the "TKLogScrollView" window under the canvas: a dark band of seven lines above the crate
// button and the menu bar, whose content (child 0) holds the log text (child 0 of the content).
// Inactive unless asked for. It places itself just above the main menu's panel, under every other
// screen.
void buildLogWindow(engine::Object* canvas, bool active);

}  // namespace Corvantis
