/*
 * Pins down how script lines are split and which spellings count as numbers. The first test covers
 * blanks and comments; the second runs each text of one table through all three number parsers, so
 * a row shows where their rules differ.
 */
#include "platform/headless/ScriptLine.h"

#include <gtest/gtest.h>

using namespace platform::headless;

TEST(ScriptLine, SplitsAtBlanksAndDropsComments) {
    // The tab separates words as a space does, and the carriage return goes away with the comment.
    const auto l = splitScriptLine("  tap\tButLang_0   # English\r");
    EXPECT_EQ(l.command, "tap");
    EXPECT_EQ(l.args, std::vector<std::string>{"ButLang_0"});
    EXPECT_TRUE(splitScriptLine("   # only a comment").command.empty());
    // Splitting keeps surplus words; it does not know how many a command takes.
    EXPECT_EQ(splitScriptLine("wait 10 junk").args, (std::vector<std::string>{"10", "junk"}));
}

TEST(ScriptLine, NumbersAreReadStrictly) {
    // An expected nullopt means that the parser must refuse the text. "540.5" is a coordinate but
    // neither a wait nor a finger number, and "1000000" is only a wait, being over the other two
    // bounds.
    struct Case {
        const char* text;
        std::optional<int64_t> wait;
        std::optional<double> coordinate;
        std::optional<int64_t> finger;
    } cases[] = {
        {"0", 0, 0, 0},
        {"5000", 5000, 5000, 5000},
        {"31536000000", 31536000000, std::nullopt, std::nullopt}, // a virtual year is the longest wait
        {"31536000001", std::nullopt, std::nullopt, std::nullopt},
        {"9223372036854775807", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt, std::nullopt},
        {"1.5e3", std::nullopt, std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt, std::nullopt},
        {"10junk", std::nullopt, std::nullopt, std::nullopt},
        {"540.5", std::nullopt, 540.5, std::nullopt},
        {"-12", std::nullopt, -12, std::nullopt},
        {"+12", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt, std::nullopt},
        {"5.", std::nullopt, std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"100001", 100001, std::nullopt, 100001}, // beyond any stage
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"999999", 999999, std::nullopt, 999999},
        {"1000000", 1000000, std::nullopt, std::nullopt}, // more fingers than any screen tells apart
        {"-1", std::nullopt, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        // The text is streamed into each check so that a failure names its row.
        EXPECT_EQ(parseWaitMs(c.text), c.wait) << c.text;
        EXPECT_EQ(parseCoordinate(c.text), c.coordinate) << c.text;
        EXPECT_EQ(parseFingerId(c.text), c.finger) << c.text;
    }
}
