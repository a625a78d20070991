/*
 * Compares quote() with exact expected literals for escapes, valid multi-byte text and ill-formed
 * bytes, down to the number of replacement characters.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

using platform::json::quote;

TEST(Json, QuotedTextIsAlwaysValidUtf8) {
    const std::string R = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        const char* what;
        // In E0 80 AF the second byte is below A0, so each byte is replaced alone, giving three.
        // E2 82 before "x" is a good start cut short and gives one.
        std::string in, out;
    } cases[] = {
        {"plain and escaped", "a\"b\\c\n\t\x01", "\"a\\\"b\\\\c\\n\\t\\u0001\""},
        {"valid two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {"stray continuation bytes", "a\x80\xBF" "b", "\"a" + R + R + "b\""},
        {"bytes that never start a sequence", "\xC0\xC1\xF5\xFF", "\"" + R + R + R + R + "\""},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "\"" + R + R + R + R + R + "\""},
        {"a surrogate", "\xED\xA0\x80", "\"" + R + R + R + "\""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\"" + R + R + R + R + "\""},
        {"a sequence cut short counts once", "\xE2\x82" "x\xF0\x9F\x98", "\"" + R + "x" + R + "\""},
        {"cut short at the end", "ok\xC3", "\"ok" + R + "\""},
        {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote(c.in), c.out) << c.what;
}
