#include "platform/text/HtmlText.h"
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <string>

namespace {

std::string convert(const std::string& html) {
    bool ok = false;
    std::string m = platform::text::htmlToPangoMarkup(html, ok);
    EXPECT_TRUE(ok) << html;
    return m;
}

bool parses(const std::string& markup, std::string* plain = nullptr) {
    char* text = nullptr;
    const bool ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, &text, nullptr, nullptr);
    if (ok && plain) *plain = text;
    g_free(text);
    return ok;
}

TEST(HtmlText, ConvertsTheSubset) {
    struct Case {
        const char* html;
        const char* markup;
    } cases[] = {
        {"Hello", "Hello"},
        {"<b>Bold</b> and <i>it</i> <u>u</u>", "<b>Bold</b> and <i>it</i> <u>u</u>"},
        {"<strong>S</strong><em>E</em>", "<b>S</b><i>E</i>"},
        {"one<br>two<br/>three", "one\ntwo\nthree"},
        {"line&#xD;break", "line\nbreak"},
        {"<p>first</p><p>second</p>", "first\nsecond"},
        {"intro<p>para</p>after", "intro\npara\nafter"},
        {"<font color=\"#FF8800\">orange</font>", "<span foreground=\"#FF8800\">orange</span>"},
        {"<font color='#0f0' size='20'>x</font>", "<span foreground=\"#0f0\" size=\"15360\">x</span>"},
        {"<font size=\"+2\">big</font><font size=\"-1\">small</font>",
         "<span size=\"larger\">big</span><span size=\"smaller\">small</span>"},
        {"<B>upper</B>", "<b>upper</b>"},
        {"unclosed <b>bold", "unclosed <b>bold</b>"},
    };
    for (const auto& c : cases) {
        const std::string m = convert(c.html);
        EXPECT_EQ(m, c.markup) << c.html;
        EXPECT_TRUE(parses(m)) << c.html;
    }
}

// Nothing outside the subset reaches Pango as markup: tags are dropped with their text kept, and every character
// that means something to Pango is escaped.
TEST(HtmlText, EscapesEverythingElse) {
    struct Case {
        const char* html;
        const char* plain;
    } cases[] = {
        {"a < b & c > d", "a < b & c > d"},
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"rate us <3", "rate us <3"},
        {"<span foreground=\"red\">x</span>", "x"},
        {"<a href=\"http://x\">link</a>", "link"},
        {"<script>alert(1)</script>hi", "alert(1)hi"},
        {"<font color=\"red\" size=\"huge\">plain</font>", "plain"},
        {"<font color='#12\"/><b>'>q</font>", "q"},
        {"say \"hi\" 'there'", "say \"hi\" 'there'"},
        {"<img src=x onerror=y>", ""},
        {"<!-- note -->text", "text"},
        {"</b></i>stray", "stray"},
        {"\xff broken utf8", "\xef\xbf\xbd broken utf8"},
    };
    for (const auto& c : cases) {
        const std::string m = convert(c.html);
        std::string plain;
        ASSERT_TRUE(parses(m, &plain)) << c.html << " -> " << m;
        EXPECT_EQ(plain, c.plain) << c.html;
    }
}

// A numeric character reference names a character only from U+0001 to U+10FFFF outside the surrogates; any other
// number (zero, a surrogate, one past the range, one that overflows 32 bits) is U+FFFD, the text around it kept.
TEST(HtmlText, OutOfRangeReferencesBecomeTheReplacementCharacter) {
    const std::string r = "\xef\xbf\xbd";
    struct Case {
        const char* html;
        std::string plain;
    } cases[] = {
        {"a&#x8aaaaaaa;b", "a" + r + "b"},
        {"a&#xFFFFFFFF;b<b>c</b>", "a" + r + "bc"},
        {"a&#xfffffffe;b", "a" + r + "b"},
        {"a&#2147483648;b", "a" + r + "b"},
        {"a&#4294967295;b", "a" + r + "b"},
        {"a&#99999999999999999999999;b", "a" + r + "b"},
        {"a&#xD800;b&#xdfff;c", "a" + r + "b" + r + "c"},
        {"a&#0;b&#x0000;c", "a" + r + "b" + r + "c"},
        {"a&#x110000;b", "a" + r + "b"},
        {"no semicolon &#x8aaaaaaa", "no semicolon " + r},
        {"<font color=\"#fff\">&#X8AAAAAAA;</font>", r},
        // In range, with or without leading zeros, they stay what they are.
        {"&#x10FFFF;&#x0000000000000041;&#65;&#x1F600;", "\xf4\x8f\xbf\xbf" "AA\xf0\x9f\x98\x80"},
        {"&#x; &#; &#xZZ;", "&#x; &#; &#xZZ;"},
    };
    for (const auto& c : cases) {
        const std::string m = convert(c.html);
        EXPECT_TRUE(g_utf8_validate(m.data(), static_cast<gssize>(m.size()), nullptr)) << c.html;
        std::string plain;
        ASSERT_TRUE(parses(m, &plain)) << c.html << " -> " << m;
        EXPECT_EQ(plain, c.plain) << c.html;
    }
    // A campaign title holding one shows as its text, not as its source.
    std::string plain;
    platform::text::markupForHtml("<b>Draw &#x8aaaaaaa; with us</b>", plain);
    EXPECT_EQ(plain, "Draw " + r + " with us");
}

TEST(HtmlText, ClampsHugeSizes) {
    const std::string m = convert("<font size=\"99999999999\">x</font>");
    EXPECT_EQ(m, "<span size=\"384000\">x</span>");
    EXPECT_EQ(convert("<font size=\"0\">x</font>"), "x");
}

} // namespace
