#include <gtest/gtest.h>

#include <string>

#include "engine/console.h"

using namespace engine;

TEST(Console, KeepsTheNewestLinesForAPollingReader) {
    Console::beginCapture();
    const std::uint64_t start = Console::written();
    for (int i = 0; i < 70; ++i) Console::warning("line " + std::to_string(i));
    Console::endCapture();
    EXPECT_EQ(Console::written(), start + 70);

    struct Case {
        std::uint64_t since;
        size_t count;
        const char* first;
    };
    const Case cases[] = {
        {start + 67, 3, "line 67"},                // only what is new to the reader
        {start, Console::kRecentLines, "line 6"},  // the older ones are gone
        {start + 70, 0, nullptr},
        {start + 1000, 0, nullptr},  // a count from the future reads as nothing new
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since - start);
        const auto lines = Console::recentSince(c.since);
        ASSERT_EQ(lines.size(), c.count);
        if (c.first) {
            EXPECT_EQ(lines.front().text, c.first);
            EXPECT_EQ(lines.back().text, "line 69");
            EXPECT_EQ(lines.front().level, LogLevel::Warning);
        }
    }
}
