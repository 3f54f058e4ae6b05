#include "engine/console.h"

#include <cstdio>

namespace engine {
namespace {
bool g_capturing = false;
std::vector<ConsoleLine> g_lines;
}  // namespace

void Console::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Console::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Console::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Console::write(LogLevel level, std::string_view text) {
    if (g_capturing) {
        g_lines.push_back({level, std::string(text)});
        return;
    }
    const char* tag = level == LogLevel::Info      ? "info"
                      : level == LogLevel::Warning ? "warning"
                                                   : "error";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

void Console::beginCapture() {
    g_capturing = true;
    g_lines.clear();
}
void Console::endCapture() {
    g_capturing = false;
}
bool Console::capturing() {
    return g_capturing;
}
const std::vector<ConsoleLine>& Console::lines() {
    return g_lines;
}
void Console::clearCaptured() {
    g_lines.clear();
}

bool Console::saw(std::string_view text) {
    for (const auto& l : g_lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
bool Console::saw(LogLevel level, std::string_view text) {
    for (const auto& l : g_lines)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}
size_t Console::count(std::string_view text) {
    size_t n = 0;
    for (const auto& l : g_lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
