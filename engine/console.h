#pragma once
// Info, warning and error lines to standard error; tests capture them instead. Every line is one
// line of plain text: control bytes (below 0x20, and 0x7f) are written as "\x1b" and the like,
// printed, captured and kept alike.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct ConsoleLine {
    LogLevel level;
    std::string text;
};

class Console {
  public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // While capturing, lines are kept in memory and not printed.
    static void beginCapture();
    static void endCapture();
    static bool capturing();
    static const std::vector<ConsoleLine>& lines();
    static void clearCaptured();
    // True when a captured line of the level (any level when omitted) contains the text.
    static bool saw(std::string_view text);
    static bool saw(LogLevel level, std::string_view text);
    static size_t count(std::string_view text);

    // The last kRecentLines lines written, printed or captured, for an on-screen log that polls:
    // written() counts every line so far; recentSince(n) gives those after the first n that are
    // still kept, oldest first. Safe from any thread.
    static constexpr size_t kRecentLines = 64;
    static std::uint64_t written();
    static std::vector<ConsoleLine> recentSince(std::uint64_t n);
};

}  // namespace engine
