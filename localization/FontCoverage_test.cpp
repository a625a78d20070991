#include <glib.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "localization/DigitWords.h"
#include "localization/Languages.h"
#include "platform/testing/TestRuntime.h"
#include "platform/text/FontSetup.h"

namespace {

using platform::text::canDraw;
using platform::text::embeddedFontFamilies;

bool anyEmbeddedFontDraws(const std::string& text) {
    for (const auto& family : embeddedFontFamilies()) {
        if (canDraw(family, text)) return true;
    }
    return false;
}

TEST(EmbeddedFonts, SeeOnlyTheApplicationFolder) {
    platform::testing::TestRuntime rt;
    const auto families = embeddedFontFamilies();
    for (const char* want : {"Droid Sans Fallback", "Noto Sans", "Noto Sans Arabic", "Noto Sans Hebrew",
                             "Noto Sans Devanagari", "Noto Sans Khmer", "Noto Sans Georgian", "Noto Sans Armenian"}) {
        EXPECT_NE(std::find(families.begin(), families.end(), want), families.end()) << want;
    }
    // DejaVu is installed on the build machine; it must not leak in, neither listed nor drawable.
    for (const auto& f : families) EXPECT_EQ(f.find("DejaVu"), std::string::npos) << f;
    // Generic aliases are no fonts of their own.
    EXPECT_EQ(std::find(families.begin(), families.end(), "Sans"), families.end());
    EXPECT_FALSE(canDraw("Sans", "Close"));
    EXPECT_FALSE(canDraw("DejaVu Sans", "Close"));
    EXPECT_FALSE(canDraw("No Such Font", "Close"));
}

TEST(EmbeddedFonts, CoverageIsPerFontWithoutFallback) {
    platform::testing::TestRuntime rt;
    EXPECT_TRUE(canDraw("Noto Sans", "Schließen Закрыть Κλείσιμο Đóng"));
    EXPECT_FALSE(canDraw("Noto Sans", "ปิด"));
    EXPECT_FALSE(canDraw("Noto Sans", "Close ปิด"));
    EXPECT_TRUE(canDraw("Noto Sans Thai", "ปิด"));
    // The Droid Sans Fallback that is shipped is the one with Hangul.
    EXPECT_TRUE(canDraw("Droid Sans Fallback", "닫기"));
    EXPECT_TRUE(canDraw("Droid Sans Fallback", "閉じる"));
    EXPECT_TRUE(canDraw("droid sans fallback", "关闭"));
    EXPECT_FALSE(canDraw("Noto Sans", "\xff\xfe"));
}

TEST(EmbeddedFonts, DrawTheCheckWordOfEveryLanguage) {
    platform::testing::TestRuntime rt;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(Languages::Language.data(), Languages::Language.size(), pugi::parse_default,
                                pugi::encoding_utf8));
    int languages = 0;
    for (auto lang : doc.child("main").child("Languages").children()) {
        const std::string word = lang.child("Close").attribute("Translation").as_string();
        EXPECT_TRUE(anyEmbeddedFontDraws(word)) << lang.name() << ": " << word;
        ++languages;
    }
    EXPECT_EQ(languages, 74);
}

// The words of `text` (split at spaces) with the punctuation that ends or begins them as words of their own: the
// runs that the fallback between the shipped fonts may give to different fonts.
std::vector<std::string> WordsAndMarks(const std::string& text) {
    std::vector<std::string> out;
    std::string word, marks;
    const auto flush = [&] {
        if (!word.empty()) out.push_back(word);
        if (!marks.empty()) out.push_back(marks);
        word.clear();
        marks.clear();
    };
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        const std::string ch(p, static_cast<size_t>(g_utf8_next_char(p) - p));
        if (g_unichar_isspace(c)) flush();
        else if (g_unichar_ispunct(c) || c == 0x200F) marks += ch;
        else word += ch;
    }
    flush();
    return out;
}

// The grown-up's gate spells its digits in the app's language: every word of every digit, and the words and marks
// that join them, are drawn by the app's own fonts.
TEST(EmbeddedFonts, DrawTheSpelledDigitsOfEveryLanguage) {
    platform::testing::TestRuntime rt;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(Languages::Language.data(), Languages::Language.size(), pugi::parse_default,
                                pugi::encoding_utf8));
    for (auto lang : doc.child("main").child("Languages").children()) {
        for (int first = 0; first < 10; first += 3) {
            const std::vector<int> digits = {first, (first + 1) % 10, (first + 2) % 10};
            const std::string text = DigitWords::Spell(digits, lang.name()).text;
            EXPECT_FALSE(text.empty()) << lang.name();
            for (const auto& run : WordsAndMarks(text)) {
                EXPECT_TRUE(anyEmbeddedFontDraws(run)) << lang.name() << ": " << run << " in " << text;
            }
        }
    }
}

} // namespace
