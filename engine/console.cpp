/*
 * Passes each line through one write function, which escapes control bytes, adds the line to a
 * bounded history and then either captures it or prints it. The history comes with a running count
 * of lines, so a poller can remember the count it last saw and ask for what came after. Captured
 * lines are a separate list that the search functions read.
 */
#include "engine/console.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {
bool g_capturing = false;
std::vector<ConsoleLine> g_lines;

std::mutex g_recentMutex;
std::deque<ConsoleLine> g_recent;
// Changed only while g_recentMutex is held, so it stays in step with the deque; atomic so that
// written() can read it without the lock.
std::atomic<std::uint64_t> g_written{0};

// Control bytes written as they are would drive the terminal (an escape sequence in a name from
// a server could clear the screen or retitle it); they are shown as "\xNN" instead.
std::string visible(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Taken as unsigned so that UTF-8 bytes from 0x80 up are not negative, and pass through
    // unchanged.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            // 0x1b gives hex[1] and hex[11], so "1b".
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void keepRecent(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_recentMutex);
    g_recent.push_back({level, std::string(text)});
    if (g_recent.size() > Console::kRecentLines) g_recent.pop_front();
    g_written.fetch_add(1, std::memory_order_release);
}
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

void Console::write(LogLevel level, std::string_view raw) {
    const bool plain =
        std::none_of(raw.begin(), raw.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // Must outlive the view below, which points into it when the line needed escaping.
    const std::string escaped = plain ? std::string() : visible(raw);
    const std::string_view text = plain ? raw : std::string_view(escaped);
    // Comes before the capture branch so that captured lines reach the history too.
    keepRecent(level, text);
    if (g_capturing) {
        g_lines.push_back({level, std::string(text)});
        return;
    }
    const char* tag = level == LogLevel::Info      ? "info"
                      : level == LogLevel::Warning ? "warning"
                                                   : "error";
    // The view need not end in a null byte, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

void Console::beginCapture() {
    g_capturing = true;
    g_lines.clear();
}
void Console::endCapture() {
    // The captured lines stay readable until the next capture begins or they are cleared.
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

// An empty text matches as soon as one line has been captured.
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
std::uint64_t Console::written() {
    return g_written.load(std::memory_order_acquire);
}

std::vector<ConsoleLine> Console::recentSince(std::uint64_t n) {
    std::lock_guard lock(g_recentMutex);
    // Relaxed order is enough, as the lock already orders this read after the increments.
    const std::uint64_t total = g_written.load(std::memory_order_relaxed);
    const std::uint64_t first = total - g_recent.size();  // number of the oldest kept line
    // With 100 lines written and 64 kept, first is 36: n = 90 skips 54 and returns 10 lines, n =
    // 10 returns all 64, and n = 500 is cut to 100 and returns none.
    const size_t skip = n > first ? static_cast<size_t>(std::min(n, total) - first) : 0;
    return {g_recent.begin() + static_cast<std::ptrdiff_t>(skip), g_recent.end()};
}

// Counts matching lines, so a line containing the text twice adds one.
size_t Console::count(std::string_view text) {
    size_t n = 0;
    for (const auto& l : g_lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
