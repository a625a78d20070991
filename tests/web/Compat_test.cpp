// What the web build supplies itself: the C++20 pieces missing from emscripten's C++ library
// (platform/web/compat/WasmCompat.h) and glib's text helpers (platform/text/web/GlibText.cpp), held to what the
// standard and glib's documentation say.
#include <glib.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One input for from_chars with the outcome expected of it. In the failing cases value is 7, the
// number the variable holds before the call.
struct FloatCase {
    const char* text;
    std::errc error;
    size_t used; // characters read
    double value;
};

TEST(WasmCompat, FromCharsReadsDoublesAsTheStandardSays) {
    const FloatCase cases[] = {
        {"1.5", std::errc{}, 3, 1.5},
        {"-0.25x", std::errc{}, 5, -0.25},
        {"1e3", std::errc{}, 3, 1000},
        {"12abc", std::errc{}, 2, 12},
        {"inf", std::errc{}, 3, INFINITY},
        {"0x10", std::errc{}, 1, 0}, // general format: a zero, then other text
        {"+1", std::errc::invalid_argument, 0, 7},
        {" 1", std::errc::invalid_argument, 0, 7},
        {"", std::errc::invalid_argument, 0, 7},
        {"-", std::errc::invalid_argument, 0, 7},
        {"abc", std::errc::invalid_argument, 0, 7},
        {"1e999", std::errc::result_out_of_range, 5, 7}, // the value is left as it was
    };
    for (const auto& c : cases) {
        // Starting from 7, which no successful case yields, shows whether a failed call wrote to
        // the variable.
        double v = 7;
        const char* end = c.text + std::strlen(c.text);
        auto [ptr, ec] = std::from_chars(c.text, end, v);
        EXPECT_EQ(ec, c.error) << c.text;
        // ptr marks where reading stopped. With invalid_argument it stays at the start (0 used),
        // while the out of range "1e999" still counts as read, all 5 characters.
        EXPECT_EQ(static_cast<size_t>(ptr - c.text), c.used) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

// The end pointer, not the terminating NUL, limits the reading: the same text gives 2.5 from three
// characters and 25 from five.
TEST(WasmCompat, FromCharsStopsAtTheEndGivenAndReadsFloatsAndHex) {
    const char text[] = "2.5e1";
    double d = 0;
    auto r = std::from_chars(text, text + 3, d); // "2.5" only: the rest lies past the end given
    EXPECT_EQ(r.ec, std::errc{});
    EXPECT_EQ(r.ptr, text + 3);
    EXPECT_EQ(d, 2.5);
    float f = 0;
    EXPECT_EQ(std::from_chars(text, text + 5, f).ec, std::errc{});
    EXPECT_EQ(f, 25.0f);
    double h = 0;
    const char hex[] = "1.8p1";
    // Hex format takes no 0x prefix. 1.8 in hex is 1 + 8/16 = 1.5, and p1 doubles it to 3.
    r = std::from_chars(hex, hex + 5, h, std::chars_format::hex);
    EXPECT_EQ(r.ec, std::errc{});
    EXPECT_EQ(r.ptr, hex + 5);
    EXPECT_EQ(h, 3.0);
}

TEST(WasmCompat, BitCastKeepsTheBits) {
    // 1.0f has sign 0, biased exponent 127 and an empty fraction, which makes 0x3F800000. In the
    // next line the sign bit is set and the exponent is 128, so the value is -2.
    EXPECT_EQ(std::bit_cast<uint32_t>(1.0f), 0x3F800000u);
    EXPECT_EQ(std::bit_cast<float>(0xC0000000u), -2.0f);
    // Being a static_assert, this also requires bit_cast to work in constant expressions.
    static_assert(std::bit_cast<uint64_t>(0.0) == 0);
}

// A length of -1 means the text runs to its NUL; otherwise the length counts bytes, not
// characters. validBytes is the offset of the end pointer: the whole length for valid text, else
// the start of the first bad sequence.
TEST(GlibText, Utf8ValidationAndLength) {
    struct Case {
        const char* text;
        gssize length;
        bool valid;
        size_t validBytes;
    };
    // For a sequence cut short, as in "ab" followed by two of the euro sign's three bytes, the end
    // pointer goes back to offset 2, where the character began.
    const Case cases[] = {
        {"hello", -1, true, 5},
        {"gr\xC3\xBC\xC3\x9F", -1, true, 6},
        {"\xE2\x82\xAC", -1, true, 3},
        {"\xF0\x9F\x98\x80", -1, true, 4},
        {"a\xC0\xAF", -1, false, 1},      // overlong
        {"a\xED\xA0\x80", -1, false, 1},  // a surrogate
        {"\xF4\x90\x80\x80", -1, false, 0}, // past U+10FFFF
        {"ab\xE2\x82", -1, false, 2},      // cut short
        {"ab\0cd", 5, false, 2},           // a NUL inside the length given
        {"\xC3\xBCx", 1, false, 0},        // the length given cuts the character
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(g_utf8_validate(c.text, c.length, &end) != 0, c.valid) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.validBytes) << c.text;
    }
    // Six bytes hold four characters, as the last two take two bytes each. Three bytes end in the
    // middle of the third character, leaving two.
    EXPECT_EQ(g_utf8_strlen("gr\xC3\xBC\xC3\x9F", -1), 4);
    EXPECT_EQ(g_utf8_strlen("gr\xC3\xBC\xC3\x9F", 3), 2); // the cut character does not count
    EXPECT_EQ(g_utf8_strlen("\xF0\x9F\x98\x80!", 5), 2);
    EXPECT_EQ(g_utf8_next_char("\xE2\x82\xAC!") - "\xE2\x82\xAC!", 3);
}

TEST(GlibText, MakeValidReplacesEachBadByte) {
    // 0xFF can't occur in UTF-8 and the last 0xC3 lacks its second byte, so each becomes U+FFFD
    // (EF BF BD), while the complete C3 BC between them stays. The result is a new string the
    // caller must free.
    gchar* fixed = g_utf8_make_valid("a\xFF\xC3\xBC\xC3", -1);
    EXPECT_STREQ(fixed, "a\xEF\xBF\xBD\xC3\xBC\xEF\xBF\xBD");
    g_free(fixed);
}

TEST(GlibText, MarkupEscapingAndAsciiHelpers) {
    // Besides the five markup characters, the control character 0x01 is written as a numeric
    // reference.
    gchar* e = g_markup_escape_text("<a href=\"x\">Tom & 'Jerry'</a>\x01", -1);
    EXPECT_STREQ(e, "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;&#x1;");
    g_free(e);
    // With a length of 2 the "b" is left out, even though the text goes on.
    e = g_markup_escape_text("a<b", 2);
    EXPECT_STREQ(e, "a&lt;");
    g_free(e);
    EXPECT_EQ(g_ascii_strcasecmp("Hello", "hELLO"), 0);
    // Compared by raw bytes, "Banana" would come first, since 'B' (0x42) is below 'a' (0x61);
    // folding the case puts "apple" first.
    EXPECT_LT(g_ascii_strcasecmp("apple", "Banana"), 0);
    EXPECT_EQ(g_ascii_strncasecmp("ABCdef", "abcXYZ", 3), 0);
    // The fourth position compares the end of "ABC" with 'D', so a prefix is not equal once the
    // count reaches past it.
    EXPECT_NE(g_ascii_strncasecmp("ABC", "ABCD", 4), 0);
    EXPECT_EQ(g_ascii_tolower('Q'), 'q');
    EXPECT_EQ(g_ascii_tolower('\xC4'), '\xC4'); // ASCII only
    // Unlike C's isspace, glib's version does not count the vertical tab as a space.
    EXPECT_TRUE(g_ascii_isspace('\t') && g_ascii_isspace(' ') && !g_ascii_isspace('\v') && !g_ascii_isspace('x'));
    EXPECT_TRUE(g_ascii_isdigit('7') && !g_ascii_isdigit('a'));
    EXPECT_TRUE(g_ascii_isxdigit('F') && g_ascii_isxdigit('a') && !g_ascii_isxdigit('g'));
    // In Latin-1 this byte is a superscript two, which a locale-dependent check could take for a
    // digit.
    EXPECT_FALSE(g_ascii_isdigit('\xB2')); // bytes past ASCII are nothing
}

} // namespace
