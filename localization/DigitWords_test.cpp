#include "localization/DigitWords.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <vector>

namespace {

// Digits in the app's languages, legacy codes of the translation table included; languages without spell-out rules
// of their own get English words joined the English way, not words of some other language.
TEST(DigitWords, SpellsEachDigitInTheLanguageOrInEnglish) {
    struct Case {
        const char* language;
        std::vector<int> digits;
        const char* text;
        bool english;
    } cases[] = {
        {"de", {7, 4, 0}, "sieben, vier und null", false},
        {"en", {1, 2, 3}, "one, two, and three", false},
        {"ar", {5, 1, 8}, "خمسة وواحد وثمانية", false},
        {"hi", {5, 1, 8}, "पाँच, एक, और आठ", false},
        {"th", {5, 1, 8}, "ห้า หนึ่ง และแปด", false},
        {"zh-cn", {5, 1, 8}, "五、一和八", false},
        {"zh-tw", {9, 9, 9}, "九、九和九", false},
        {"iw", {7, 4, 0}, "שבע, ארבע ואפס", false},
        {"bn", {7, 4, 0}, "seven, four, and zero", true},
        {"ht", {7, 4, 0}, "seven, four, and zero", true},
        {"", {2, 0, 1}, "two, zero, and one", true},
        {"not a language!", {2}, "two", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const DigitWords w = DigitWords::Spell(c.digits, c.language);
        EXPECT_EQ(w.text, c.text);
        EXPECT_EQ(w.english, c.english);
    }
}

// ICU looks a missing language up through the process's default locale; the gate's words must not turn German
// because the machine is set to German.
TEST(DigitWords, AMissingLanguageIsEnglishWhateverTheDefaultLocale) {
    const icu::Locale before = icu::Locale::getDefault();
    UErrorCode err = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getGerman(), err);
    const DigitWords w = DigitWords::Spell(std::vector<int>{7, 4, 0}, "so");
    err = U_ZERO_ERROR;
    icu::Locale::setDefault(before, err);
    EXPECT_EQ(w.text, "seven, four, and zero");
    EXPECT_TRUE(w.english);
}

} // namespace
