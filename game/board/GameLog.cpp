/*
 * Sends each progress line to the console and, when the current scene has a log window, first
 * appends it to the window's text. The window is optional: without one the console line is still
 * written and the counter stays put.
 */
#include "game/board/GameLog.h"

#include <string>

#include "engine/console.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace Corvantis {
namespace {

// Searches on each call and keeps no pointer, so a window that comes or goes with its scene needs
// no registration. A gap anywhere in the chain gives null.
engine::Text* windowText() {
    engine::World* world = engine::World::currentOrNull();
    if (!world) return nullptr;
    engine::Object* window = world->scene().find(GameLog::kWindowName);
    if (!window) return nullptr;
    engine::Object* content = window->child(0);
    engine::Object* line = content ? content->child(0) : nullptr;
    return line ? line->getComponent<engine::Text>() : nullptr;
}

}  // namespace

void GameLog::Log(std::string_view text) {
    if (engine::Text* target = windowText()) {
        std::string entry = target->text;
        entry += "\n----------------------------------\n";
        entry += std::to_string(logCounter);
        entry += " - ";
        entry += text;
        // Wraps at the 32-bit limit instead of overflowing.
        logCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(logCounter) + 1u);
        target->text = std::move(entry);
    }

    std::string line(kConsoleTag);
    line += '"';
    line += text;
    line += "\"</color>";
    engine::Console::info(line);
}

void GameLog::LogError(std::string_view) {}

}  // namespace Corvantis
