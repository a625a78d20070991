/*
 * Checks how a key becomes the text shown in a field: the current language's text is looked up
 * with English as a fallback, its first character is put in upper case, and the font size is
 * fitted to its length. These steps share the static state of GlobalVarContainer, so the tests
 * that use it reset it before filling in their own language and tables. The expected sizes build
 * on the design text and design size that the fixture gives its fields. The loading tests call the
 * table reader itself instead of relying on the fixture's small tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "localization/ClassLanguageChoose.h"
#include "localization/UpperFirst.h"
#include "localization/TextBoxFitting.h"
#include "platform/display/TextField.h"
#include "platform/testing/TestRuntime.h"
#include "core/GlobalVarContainer.h"

namespace {

using GV = GlobalVarContainer;

class TextFitting : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables are static, so entries set by an earlier test would still be there without
        // this reset.
        GV::ResetForTests();
        // Each key stands for one lookup case: in both tables, empty in German, missing in German,
        // a single character, and (Blank) empty in German with no English entry to fall back on.
        GV::LangCode_To_TextBoxDic["en"] = {{"Close", "close"}, {"Empty", "english instead"}, {"EnOnly", "english"},
                                            {"One", "e"}};
        GV::LangCode_To_TextBoxDic["de"] = {{"Close", "schließen"}, {"Empty", ""}, {"One", "x"}, {"Blank", ""}};
        GV::Language = "de";
    }
    void TearDown() override { GV::ResetForTests(); }

    // A text field as an editor graphic makes it: design text and design size, colour and alignment.
    static std::shared_ptr<platform::TextField> Field(const std::string& name, int designChars = 8,
                                                      double designSize = 36) {
        // With the defaults the design text takes 8 × 36 = 288 units, the number that the size
        // expectations divide by the length of the new text.
        auto f = std::make_shared<platform::TextField>();
        f->setName(name);
        platform::TextFormat fmt;
        fmt.size = designSize;
        fmt.color = 0x336699;
        fmt.align = "center";
        fmt.font = "Design Font";
        f->setDefaultTextFormat(fmt);
        f->setText(std::string(static_cast<size_t>(designChars), 'm'));
        return f;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so both resets run while
    // the test runtime exists.
    platform::testing::TestRuntime rt;
};

TEST_F(TextFitting, LookupFallsBackToEnglishOnlyForMissingTablesAndEmptyTexts) {
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    } cases[] = {
        {"de", "Close", "Schließen"},       // first letter upper-cased
        {"de", "Empty", "English instead"}, // empty German text
        {"de", "EnOnly", ""},               // German lacks the key: not looked up in English
        {"de", "Nowhere", ""},
        {"de", "Blank", ""},                // empty in German, missing in English
        {"de", "One", "x"},                 // one character keeps its case
        {"fr", "Close", "Close"},           // no French table loaded
        {"", "EnOnly", "English"},
        {"en", "One", "e"},
    };
    for (const auto& c : cases) {
        GV::Language = c.language;
        EXPECT_EQ(TextBoxFitting::GetStringFromLang(c.key), c.text) << c.language << "/" << c.key;
    }
    // With the English table gone too, the lookup still returns an empty text instead of failing.
    GV::LangCode_To_TextBoxDic.clear();
    EXPECT_EQ(TextBoxFitting::GetStringFromLang("Close"), "");
}

TEST(UpperFirst, FollowsTheLocaleRules) {
    struct Case {
        const char* text;
        const char* locale;
        const char* result;
    } cases[] = {
        {"istanbul", "tr_TR", "İstanbul"},
        {"ilk", "az_AZ.UTF-8", "İlk"},
        {"istanbul", "en_US", "Istanbul"},
        {"ıslak", "tr_TR", "Islak"},
        {"élan", "fr_FR", "Élan"},
        {"ǆungla", "hr_HR", "ǅungla"},      // title case, not "Ǆ"
        {"ßen", "de_DE", "Ssen"},
        {"дякую", "uk_UA", "Дякую"},
        {"დახურვა", "ka_GE", "დახურვა"},    // Georgian has no capital first letters
        {"¿qué?", "es_ES", "¿qué?"},
        {"'n toep", "af_ZA", "'n toep"},
        {"done Already", "en_US", "Done Already"},
        {"x", "en_US", "x"},
        {"", "en_US", ""},
        {"a", "tr_TR", "a"},
        {"\xff\xfe", "en_US", "\xff\xfe"},
        {"abc", "", "Abc"},
    };
    // The locale is an argument here, so no fixture is needed. "az_AZ.UTF-8" is cut at the dot
    // before ICU sees it. For "ßen" the first code point, two bytes long, becomes "Ss" and "en" is
    // appended. The single "a" and the invalid bytes return before any case mapping.
    for (const auto& c : cases) EXPECT_EQ(UpperFirst(c.text, c.locale), c.result) << c.text << " " << c.locale;
}

TEST_F(TextFitting, ProcessTextBoxScalesTheSizeToTheTextLength) {
    struct Case {
        std::string text;
        double size;
    } cases[] = {
        {"ab", 43.2},                      // shorter than the design text: design size × 1.2
        {"abcdefgh", 43.2},
        {"abcdefghi", 38.4},               // floor(288 / 9) = 32
        {"abcdefghijklmnop", 21.6},        // 288 / 16 = 18
        {"äöüßäöüßäöüßäöüß", 21.6},        // characters, not bytes
        {std::string(300, 'a'), 0.0},      // floor(288 / 300) = 0
    };
    for (const auto& c : cases) {
        GV::LangCode_To_TextBoxDic["de"]["Close"] = c.text;
        // A new field for each case: the fitting measures the design text and size, and a fitted
        // field no longer holds them.
        auto f = Field("Close");
        TextBoxFitting::ProcessTextBox(f);
        // The size is the smaller of the design size and floor(288 / characters), times 1.2. Nine
        // characters give 32 × 1.2 = 38.4; two would give 144, so the design size caps it at 36 ×
        // 1.2 = 43.2. The products are not exact in binary, hence the tolerance.
        EXPECT_NEAR(f->defaultTextFormat().size, c.size, 1e-9) << c.text;
    }
}

TEST_F(TextFitting, ProcessTextBoxKeepsColourAndAlignmentAndShowsTheText) {
    // The field's name is the key, so this one shows the German text for "Close".
    auto f = Field("Close");
    TextBoxFitting::ProcessTextBox(f);
    const auto& fmt = f->defaultTextFormat();
    // Colour and alignment come from the design format, while the font is replaced by the
    // language's.
    EXPECT_EQ(fmt.color, 0x336699u);
    EXPECT_EQ(fmt.align, "center");
    EXPECT_EQ(fmt.font, "Droid Sans Fallback");
    EXPECT_FALSE(fmt.bold);
    EXPECT_EQ(f->maxChars(), 1000);
    EXPECT_TRUE(f->verticalCenter());
    EXPECT_FALSE(f->rightToLeft());
    EXPECT_TRUE(f->embedFonts());
    EXPECT_EQ(f->text(), "Schließen");

    // A key that no consulted table holds: nothing, at 1.2 times the design size.
    auto missing = Field("EnOnly");
    // The empty text replaces the design text, and its length of zero must not end up as a
    // divisor.
    TextBoxFitting::ProcessTextBox(missing);
    EXPECT_EQ(missing->text(), "");
    EXPECT_NEAR(missing->defaultTextFormat().size, 43.2, 1e-9);

    // One character: its case is kept.
    auto one = Field("One");
    TextBoxFitting::ProcessTextBox(one);
    EXPECT_EQ(one->text(), "x");
}

TEST_F(TextFitting, ProcessTextBoxRunsRightToLeftAndInterpretsMarkup) {
    GV::LangRightToLeft = true;
    GV::LangEmbed = false;
    GV::LangDefaultFont = "Noto Sans Hebrew";
    // The first character is "<", which has no upper case, so the capitalizing step leaves the
    // markup as it is.
    GV::LangCode_To_TextBoxDic["de"]["Close"] = "<b>סגירה</b> & more";
    auto f = Field("Close");
    TextBoxFitting::ProcessTextBox(f);
    EXPECT_TRUE(f->rightToLeft());
    EXPECT_FALSE(f->embedFonts());
    EXPECT_EQ(f->defaultTextFormat().font, "Noto Sans Hebrew");
    EXPECT_EQ(f->defaultTextFormat().align, "center");
    // The field keeps the markup as its HTML source, while its plain text comes without the tags.
    EXPECT_EQ(f->htmlText(), "<b>סגירה</b> & more");
    EXPECT_EQ(f->text(), "סגירה & more");
}

TEST_F(TextFitting, ProcessTextBoxManualUsesTheGivenText) {
    GV::LangRightToLeft = true;
    struct Case {
        bool forceLeft;
        const char* align;
        bool rtl;
    } cases[] = {{false, "center", true}, {true, "left", false}};
    for (const auto& c : cases) {
        auto f = Field("TextBox", 8, 36);
        // The field's name is in neither table, so the text can come from the argument alone. It
        // has 16 characters: 288 / 16 = 18, times 1.2 is 21.6. ForceLeft overrides the language's
        // direction for this field.
        TextBoxFitting::ProcessTextBoxManual(f, std::string("deutsch sprache!"), c.forceLeft);
        EXPECT_EQ(f->text(), "Deutsch sprache!");
        EXPECT_NEAR(f->defaultTextFormat().size, 21.6, 1e-9);
        EXPECT_EQ(f->defaultTextFormat().align, c.align);
        EXPECT_EQ(f->rightToLeft(), c.rtl);
        EXPECT_TRUE(f->verticalCenter());
        EXPECT_EQ(f->defaultTextFormat().color, 0x336699u);
    }

    // An absent text stops after the character limit; the field keeps its design text and format.
    auto f = Field("TextBox");
    TextBoxFitting::ProcessTextBoxManual(f, std::nullopt, false);
    EXPECT_EQ(f->maxChars(), 1000);
    EXPECT_EQ(f->text(), "mmmmmmmm");
    EXPECT_EQ(f->defaultTextFormat().size, 36);
    // Nothing is expected of a null field except that both calls return without a crash.
    TextBoxFitting::ProcessTextBox(nullptr);
    TextBoxFitting::ProcessTextBoxManual(nullptr, std::string("x"), false);
}

TEST_F(TextFitting, UpperCasingFollowsTheDeviceLocale) {
    // The app language stays "de" from SetUp, so the dotted capital can come only from the
    // device's locale; German rules would give "Iptal".
    rt.device().setLanguages({"tr-TR"});
    GV::LangCode_To_TextBoxDic["de"]["Close"] = "iptal";
    EXPECT_EQ(TextBoxFitting::GetStringFromLang("Close"), "İptal");
    auto f = Field("TextBox");
    TextBoxFitting::ProcessTextBoxManual(f, std::string("ileri"), false);
    EXPECT_EQ(f->text(), "İleri");
}

TEST(ReadLanguagesXML, LoadsTheCandidatesAndEnglish) {
    GV::ResetForTests();
    // "en" is left out because the reader must add it, and "xx" is a candidate for which neither a
    // name nor a table is expected.
    GV::LanguagesSupported = std::map<std::string, std::string>{{"de", "1"}, {"iw", "1"}, {"xx", "1"}};
    GV::LangCode_To_TextBoxDic["de"] = {{"Stale", "from before"}};
    ClassLanguageChoose::ReadLanguagesXML();

    EXPECT_EQ(GV::LanguagesSupported->at("en"), "1");
    const std::map<std::string, std::string> names = {{"de", "German"}, {"en", "English"}, {"iw", "Hebrew"}};
    EXPECT_EQ(GV::LangCode_To_LangName, names);
    // Checked before the lookups below, because operator[] would add an empty table for a missing
    // code and hide the gap.
    ASSERT_EQ(GV::LangCode_To_TextBoxDic.size(), 3u);
    const auto& de = GV::LangCode_To_TextBoxDic["de"];
    // The count is tied to the German texts: adding or removing one there changes it.
    EXPECT_EQ(de.size(), 35u);
    EXPECT_EQ(de.count("Stale"), 0u); // the earlier map is replaced, not merged
    EXPECT_EQ(de.at("Close"), "Schließen");
    EXPECT_EQ(GV::LangCode_To_TextBoxDic["iw"].at("Close"), "סגירה");
    EXPECT_EQ(GV::LangCode_To_TextBoxDic["en"].at("AppTitle"), "Glimmer");

    GV::Language = "de";
    EXPECT_EQ(TextBoxFitting::GetStringFromLang("Later"), "Später");
    GV::Language = "fr"; // not a candidate: English
    EXPECT_EQ(TextBoxFitting::GetStringFromLang("Later"), "Later");
    GV::ResetForTests();
}

TEST(ReadLanguagesXML, WithoutCandidatesLoadsEnglishOnly) {
    GV::ResetForTests();
    ClassLanguageChoose::ReadLanguagesXML();
    // An assertion rather than an expectation, because the next line dereferences the optional,
    // which is undefined when it is empty.
    ASSERT_TRUE(GV::LanguagesSupported.has_value());
    EXPECT_EQ(GV::LanguagesSupported->size(), 1u);
    EXPECT_EQ(GV::LangCode_To_LangName.size(), 1u);
    EXPECT_EQ(GV::LangCode_To_TextBoxDic.count("en"), 1u);
    GV::ResetForTests();
}

} // namespace
