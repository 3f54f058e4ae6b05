#pragma once
// Progress lines of the services and ad layers: each goes to the console and, while the scene
// shows a log window, is appended to it as a numbered entry so a tester can read it on the device.
#include <cstdint>
#include <string_view>

namespace Corvantis {

class GameLog {
  public:
    // Name of the window object; its entries go to the text on the first child of its first child.
    static constexpr std::string_view kWindowName = "TKLogScrollView";
    // What every console line of Log begins with.
    static constexpr std::string_view kConsoleTag = "<color=yellow>TKINFO - ";

    // Number the next window entry carries; counts only entries that reached a window.
    // Process-wide on purpose: entries keep counting across scene loads for the whole run.
    static inline std::int32_t logCounter = 1;

    static void Log(std::string_view text);
    // Kept for callers; error texts are not recorded anywhere.
    static void LogError(std::string_view text);
};

}  // namespace Corvantis
