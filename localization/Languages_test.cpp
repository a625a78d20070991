/*
 * Checks the compiled-in translation table against lists written out here, so an added, dropped,
 * renamed or reordered language or text fails until the lists follow. Both tests parse the
 * document afresh through one helper and walk it language by language. The first compares
 * structure, names and order and requires non-empty UTF-8 texts; the second sends each text
 * through the HTML conversion and has Pango parse the result.
 */
#include "localization/Languages.h"

#include <gtest/gtest.h>
#include <pango/pango.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "platform/text/HtmlText.h"

namespace {

// Document order matters, and the position ties this list to kNames: index 11 is "zh-cn" here and
// "Chinese (Simplified)" there. A new language goes into both at the same index.
const std::vector<std::string> kCodes = {
    "af", "sq", "ar", "hy", "az", "eu", "be", "bn", "bs", "bg", "ca", "zh-cn", "zh-tw", "hr", "cs", "da", "nl", "en",
    "et", "tl", "fi", "fr", "gl", "ka", "de", "el", "gu", "ht", "ha", "iw", "hi", "hu", "is", "ig", "id", "ga", "it",
    "ja", "ko", "kn", "km", "lo", "lv", "lt", "mk", "ms", "mt", "mr", "mn", "ne", "no", "fa", "pl", "pt", "pa", "ro",
    "ru", "sr", "sk", "sl", "so", "es", "sw", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "cy", "yo", "zu"};

const std::vector<std::string> kNames = {
    "Afrikaans", "Albanian", "Arabic", "Armenian", "Azerbaijani", "Basque", "Belarusian", "Bengali", "Bosnian",
    "Bulgarian", "Catalan", "Chinese (Simplified)", "Chinese (Traditional)", "Croatian", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Filipino", "Finnish", "French", "Galician", "Georgian", "German", "Greek", "Gujarati",
    "Creole", "Hausa", "Hebrew", "Hindi", "Hungarian", "Icelandic", "Igbo", "Indonesian", "Irish", "Italian",
    "Japanese", "Korean", "Kannada", "Khmer", "Lao", "Latvian", "Lithuanian", "Macedonian", "Malay", "Maltese",
    "Marathi", "Mongolian", "Nepali", "Norwegian", "Persian", "Polish", "Portuguese", "Punjabi", "Romanian",
    "Russian", "Serbian", "Slovak", "Slovenian", "Somali", "Spanish", "Swahili", "Swedish", "Tamil", "Telugu", "Thai",
    "Turkish", "Ukrainian", "Urdu", "Vietnamese", "Welsh", "Yoruba", "Zulu"};

// Each language must hold exactly these 35 keys in this order.
const std::vector<std::string> kKeys = {
    "Next", "Menu1", "RateUs", "OK", "WellDone", "Yes", "No", "Frog", "Languages", "Hint", "Difficulty", "SkipLevel",
    "PressToOpen", "AppTitle", "HowToFinish", "HelpDesc", "Close", "Update", "NewVersion", "Send", "Open", "Download",
    "DownloadFree", "DownloadNow", "Free", "TextPlay", "PlayNow", "MoreFrom", "Later", "Never", "OrSendLink",
    "EnterEmail", "EmailSubject", "EmailContent", "Highest"};

// The returned node is only a handle into `doc`, so the caller's document must outlive it. A
// failed parse is recorded but does not stop the test; the node is then null and has no children.
pugi::xml_node languagesNode(pugi::xml_document& doc) {
    // The encoding is given outright because the XML declaration says "Unicode", which does not
    // name UTF-8.
    const auto r = doc.load_buffer(Languages::Language.data(), Languages::Language.size(), pugi::parse_default,
                                   pugi::encoding_utf8);
    EXPECT_TRUE(r) << r.description() << " at " << r.offset;
    return doc.child("main").child("Languages");
}

TEST(LanguagesTable, HoldsEveryLanguageInOrderWithEveryKeyInOrder) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: even a space before the declaration fails it.
    ASSERT_EQ(Languages::Language.rfind("<?xml", 0), 0u);
    EXPECT_NE(Languages::Language.find("encoding=\"Unicode\""), std::string::npos);
    pugi::xml_document doc;
    const auto langs = languagesNode(doc);
    size_t i = 0;
    for (auto lang : langs.children()) {
        // This has to stop the test, not just record a failure, because `i` indexes both kCodes
        // and kNames below.
        ASSERT_LT(i, kCodes.size()) << "extra language " << lang.name();
        EXPECT_EQ(lang.name(), kCodes[i]);
        EXPECT_EQ(lang.attribute("Name").as_string(), kNames[i]) << lang.name();
        EXPECT_STREQ(lang.attribute("Font").as_string(), "_sans") << lang.name();
        size_t k = 0;
        for (auto text : lang.children()) {
            ASSERT_LT(k, kKeys.size()) << lang.name() << " has an extra key " << text.name();
            EXPECT_EQ(text.name(), kKeys[k]) << lang.name();
            // A missing attribute reads as the empty text, so the check for emptiness catches that
            // as well.
            const std::string t = text.attribute("Translation").as_string();
            EXPECT_FALSE(t.empty()) << lang.name() << "/" << text.name();
            EXPECT_TRUE(g_utf8_validate(t.c_str(), -1, nullptr)) << lang.name() << "/" << text.name();
            ++k;
        }
        // The loop sees only keys that are present; the final count catches those missing at the
        // end. The count of languages below does the same, and also fails when nothing was parsed.
        EXPECT_EQ(k, kKeys.size()) << lang.name();
        EXPECT_STREQ(lang.child("AppTitle").attribute("Translation").as_string(), "Glimmer") << lang.name();
        ++i;
    }
    EXPECT_EQ(i, kCodes.size());
}

TEST(LanguagesTable, EveryTranslationBecomesValidMarkup) {
    pugi::xml_document doc;
    const auto langs = languagesNode(doc);
    for (auto lang : langs.children()) {
        for (auto text : lang.children()) {
            bool ok = false;
            const std::string markup = platform::text::htmlToPangoMarkup(text.attribute("Translation").as_string(), ok);
            GError* err = nullptr;
            // Only validity is wanted, so the outputs are null; the 0 means that no character
            // marks an accelerator.
            const bool parsed = pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &err);
            EXPECT_TRUE(ok && parsed) << lang.name() << "/" << text.name() << ": " << (err ? err->message : "");
            // Freed only after the expectation above has read its message; the error stays null
            // when parsing succeeds.
            if (err) g_error_free(err);
        }
    }
}

} // namespace
