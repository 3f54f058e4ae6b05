/*
 * Writes lines through the console and reads them back by three ways: the capture, the recent
 * lines kept for a polling reader, and stderr. The running count from written() ties them
 * together, as a reader hands back the count it last saw to get what came after.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/console.h"

using namespace engine;

TEST(Console, KeepsTheNewestLinesForAPollingReader) {
    Console::beginCapture();
    // The count is taken as a base because it need not be zero when the test starts.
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

TEST(Console, ControlBytesAreShownNotSent) {
    // A hex escape swallows any hex digits after it, so a bracket, a space or the end follows
    // these.
    const std::string hostile = "Orchard \x1b[2J\x1b]0;owned\x07 Dash\r\n\tend\x7f";
    const std::string shown = "Orchard \\x1b[2J\\x1b]0;owned\\x07 Dash\\x0d\\x0a\\x09end\\x7f";

    testing::internal::CaptureStderr();
    Console::error(hostile);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] " + shown + "\n");

    Console::beginCapture();
    const std::uint64_t before = Console::written();
    Console::info(hostile);
    Console::info("plain é text");
    Console::endCapture();
    ASSERT_EQ(Console::lines().size(), 2u);
    EXPECT_EQ(Console::lines()[0].text, shown);
    EXPECT_EQ(Console::lines()[1].text, "plain é text");  // bytes above 0x7f pass as they are
    EXPECT_EQ(Console::recentSince(before).at(0).text, shown);
}
