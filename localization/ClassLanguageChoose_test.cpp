/*
 * Tests how the language of the run is found, from the device languages, the country file and the
 * saved file to the buttons, the tap and the closing event. Each test calls `start`, which builds
 * a runtime with the given languages and files, and then `open`, which puts the chooser on the
 * stage. The chooser does its work at that moment, so everything must be prepared before `open`.
 * Results are read from the chooser and from the static GlobalVarContainer, which is reset around
 * each test. The tests move the runtime's clock themselves, so the 10 ms before the closing event
 * can be checked exactly.
 */
#include "localization/ClassLanguageChoose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localization/TextBoxFitting.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/testing/TestRuntime.h"
#include "platform/text/FontSetup.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

namespace {

using GV = GlobalVarContainer;
using Strings = std::vector<std::string>;

// An empty optional means that the file is not written at all, which is a different case from a
// file with empty content.
struct Files {
    std::optional<std::string> country, language;
};

class Chooser {
public:
    // The listener is registered before the chooser joins the stage, as joining starts it; an
    // event sent too early would then be counted as well.
    Chooser(platform::testing::TestRuntime& rt, bool force = false) : rt_(rt) {
        closes_ = rt.stage().addEventListener(CustomEvent::CLOSE_LANGUAGE, [this](platform::Event&) { ++closed; });
        chooser = std::make_shared<ClassLanguageChoose>(force);
        rt.stage().addChild(chooser);
    }
    // Uses the runtime through a reference, so a Chooser has to go before its runtime does.
    ~Chooser() {
        rt_.stage().removeChild(chooser);
        chooser->Destroy();
    }

    // Follows the numbers from ButLang_0 until one is missing. The result is in the order of the
    // numbers, and a gap in them would end it early.
    std::vector<platform::ClipPtr> buttons() const {
        std::vector<platform::ClipPtr> out;
        for (int i = 0;; ++i) {
            auto b = chooser->child<platform::Clip>("ButLang_" + std::to_string(i));
            if (!b) return out;
            out.push_back(b);
        }
    }
    // Gives nullptr when the button has no text holder. `labels` turns a missing field into "<no
    // field>", so a test fails on the comparison instead of crashing.
    std::shared_ptr<platform::TextField> field(const platform::ClipPtr& button) const {
        auto holder = button->child<platform::Clip>("ButLanguageNameText_26");
        return holder ? holder->child<platform::TextField>("TextBox") : nullptr;
    }
    Strings labels() const {
        Strings out;
        for (const auto& b : buttons()) {
            auto f = field(b);
            out.push_back(f ? f->text() : "<no field>");
        }
        return out;
    }
    bool formShown() const { return chooser->visible() && !buttons().empty(); }
    // Sends the event straight to the button and not through a point on the stage, so a button of
    // a hidden chooser can be tapped too. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void tap(int i) {
        auto b = chooser->child<platform::Clip>("ButLang_" + std::to_string(i));
        ASSERT_TRUE(b);
        b->dispatchEvent(platform::events::MOUSE_UP);
    }

    std::shared_ptr<ClassLanguageChoose> chooser;
    int closed = 0;

private:
    platform::testing::TestRuntime& rt_;
    platform::ScopedConnection closes_;
};

class LanguageChooseTest : public ::testing::Test {
protected:
    // The container's values are static and outlive a test in the same process, hence the reset
    // here and in TearDown. The stage size has to be set after the reset.
    void SetUp() override {
        GV::ResetForTests();
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
    }
    void TearDown() override { GV::ResetForTests(); }

    void start(const Strings& device, const Files& files = {}) {
        // The chooser goes first because it refers to the runtime. The old runtime is dropped
        // explicitly, since the assignment below would otherwise build the new one while the old
        // one still exists.
        chooser_.reset();
        rt_.reset();
        rt_ = std::make_unique<platform::testing::TestRuntime>();
        rt_->device().setLanguages(device);
        auto& st = rt_->storage();
        if (files.country) st.writeText(st.inStorage("country.txt"), *files.country);
        if (files.language) st.writeText(st.inStorage("lang.txt"), *files.language);
    }
    Chooser& open(bool force = false) {
        // The new Chooser is built before the assignment drops an old one, so this relies on
        // `start` having cleared it.
        chooser_ = std::make_unique<Chooser>(*rt_, force);
        return *chooser_;
    }
    std::string langFile() { return rt_->storage().readText(rt_->storage().inStorage("lang.txt")).value_or("<none>"); }

    // Declared before `chooser_`: members are destroyed in reverse order, so the chooser is gone
    // before its runtime.
    std::unique_ptr<platform::testing::TestRuntime> rt_;
    std::unique_ptr<Chooser> chooser_;
};

TEST_F(LanguageChooseTest, DeviceAndCountryLanguagesThenTheFillUp) {
    start({"de-DE", "en-US"}, {"de|de", std::nullopt});
    auto& c = open();
    // English is there from the start and German comes from the device. "en-US" and the country's
    // "de" add nothing new, and the fill-up skips German for the same reason.
    EXPECT_EQ(c.chooser->PriorityLangCode, (Strings{"en", "de", "es", "ru", "fr"}));
    EXPECT_EQ(c.labels(), (Strings{"English", "Deutsch", "Español", "Русский", "Français"}));
    EXPECT_EQ(GV::Country, "de");
    EXPECT_TRUE(c.formShown());
    EXPECT_EQ(c.closed, 0);
    for (const char* code : {"en", "de", "es", "ru", "fr"}) EXPECT_EQ(GV::LanguagesSupported->at(code), "1");
}

TEST_F(LanguageChooseTest, DeviceLanguageForms) {
    // "pt-BR" falls back to "pt" and "he" is known as "iw", while "zh-CN" keeps its region. An
    // entry that leads to no known language, such as "x", is passed over without ending the list.
    struct Case {
        Strings device;
        Strings candidates;
    } cases[] = {
        {{"he-IL"}, {"en", "iw", "es", "ru", "de", "fr"}},
        {{"zh-CN"}, {"en", "zh-cn", "es", "ru", "de", "fr"}},
        {{"zh-HK"}, {"en", "es", "ru", "de", "fr"}},              // neither "zh-hk" nor "zh" is known
        {{"pt-BR", "x", "en-GB"}, {"en", "pt", "es", "ru", "de", "fr"}},
        {{"de-DE", "fr-FR", "it-IT", "ja-JP"}, {"en", "de", "fr", "it", "es", "ru"}}, // a fourth is ignored
        {{"am-ET"}, {"en", "es", "ru", "de", "fr"}},              // known, but without translations
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.device.front());
        // SetUp ran once for the whole test, so each case has to clear what the one before left in
        // the static values.
        GV::ResetForTests();
        start(k.device);
        auto& c = open();
        EXPECT_EQ(c.chooser->PriorityLangCode, k.candidates);
        EXPECT_EQ(GV::Country, "NONE");
        // Drops the chooser now, so that it does not live through the reset at the start of the
        // next case.
        chooser_.reset();
    }
}

TEST_F(LanguageChooseTest, ChoosingHebrewRunsRightToLeftAndSavesIt) {
    start({"he-IL"});
    auto& c = open();
    // Button 0 is English, so the device's language is button 1.
    ASSERT_EQ(c.labels().at(1), "עברית");
    c.tap(1);
    EXPECT_EQ(GV::Language, "iw");
    EXPECT_TRUE(GV::LangRightToLeft);
    // The saved line holds the code, the font and the embedding flag, parted by commas.
    EXPECT_EQ(langFile(), "iw,Droid Sans Fallback,true");
    EXPECT_FALSE(c.chooser->visible());
    // One millisecond short of the 10 ms, then the last one: the event may come neither early nor
    // late.
    rt_->advance(9);
    EXPECT_EQ(c.closed, 0);
    rt_->advance(1);
    EXPECT_EQ(c.closed, 1);
    c.tap(2); // hidden and closed: nothing more
    rt_->advance(50);
    EXPECT_EQ(GV::Language, "iw");
    EXPECT_EQ(c.closed, 1);
}

TEST_F(LanguageChooseTest, FillUpStopsAtEightEntries) {
    // English and the three device languages make four. Three country languages bring that to
    // seven and five to nine, so the limit of eight holds back the fill-up but not the country's
    // own languages.
    struct Case {
        const char* country;
        Strings candidates;
    } cases[] = {
        // Seven before the fill-up: Spanish makes eight, then nothing more.
        {"xx|pt,nl,sv", {"en", "de", "fr", "it", "pt", "nl", "sv", "es"}},
        // Nine before the fill-up: none is added.
        {"xx|pt,nl,sv,fi,da", {"en", "de", "fr", "it", "pt", "nl", "sv", "fi", "da"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.country);
        GV::ResetForTests();
        start({"de-DE", "fr-FR", "it-IT"}, {k.country, std::nullopt});
        auto& c = open();
        EXPECT_EQ(c.chooser->PriorityLangCode, k.candidates);
        chooser_.reset();
    }
}

TEST_F(LanguageChooseTest, OfADamagedCountryFileOnlyTheFirstFewHundredCodesAreRead) {
    // 100,000 made-up codes once took start-up 21 s; each one was looked up in the whole list so far. A file
    // beyond a state file's cap is not read at all, so these fill nearly all of it.
    std::string file = "zz|de,fr";
    // Nothing of these codes is known, so they take up places in the list without adding a
    // language that could be offered.
    for (int i = 0; i < 9000; ++i) file += ",q" + std::to_string(i);
    ASSERT_LT(file.size(), platform::Storage::kSmallFileCap);
    file += ",it";
    start({"en-US"}, {file, std::nullopt});
    auto& c = open();
    // No Spanish or Russian follows, because the made-up codes had filled the list past eight
    // before they were dropped for lack of translations.
    EXPECT_EQ(c.chooser->PriorityLangCode, (Strings{"en", "de", "fr"})); // "it" lies past what is read
    EXPECT_EQ(GV::Country, "zz");
    EXPECT_LE(GV::LanguagesSupported->size(), 260u);
    // "de" and "fr" are the first two codes of the file and "q0" is the third, so "q253" is number
    // 256, the last one taken, and "q254" is the first one left out.
    EXPECT_EQ(GV::LanguagesSupported->count("q253"), 1u);
    EXPECT_EQ(GV::LanguagesSupported->count("q254"), 0u);
}

// Country codes are taken as they stand and fill the list, so no fill-up follows; those without translations
// are dropped afterwards.
TEST_F(LanguageChooseTest, ThreeCandidatesOnAThousandPixelStage) {
    // Replaces the size from SetUp before `open`, as the chooser lays out its buttons when it
    // joins the stage.
    GV::_stageWidth = 600;
    GV::_stageHeight = 1000;
    // English, German, French and the six country codes make nine, so nothing is filled up. The
    // six are dropped afterwards and three remain.
    start({"de-DE", "fr-FR"}, {"in|ks,ml,or,as,sa,sd", std::nullopt});
    auto& c = open();
    ASSERT_EQ(c.chooser->PriorityLangCode, (Strings{"en", "de", "fr"}));
    const auto buttons = c.buttons();
    ASSERT_EQ(buttons.size(), 3u);
    // A button takes 0.07 of the stage height and a gap 0.03, so centres lie 100 apart on 1000
    // pixels, with the middle one at 500.
    const double centres[] = {400, 500, 600};
    for (size_t i = 0; i < 3; ++i) {
        const auto r = buttons[i]->getBounds();
        EXPECT_NEAR(r.height, 70, 0.01) << i;
        EXPECT_NEAR(r.y + r.height / 2, centres[i], 0.01) << i;
        EXPECT_NEAR(r.x + r.width / 2, 300, 0.01) << i;
        EXPECT_NEAR(r.width, 70 * 3.6, 0.01) << i; // the button graphic is 3.6 times as wide as high
    }
    // Three buttons of 70 and two gaps of 30 make a column of 270. The form is 1.4 times as high
    // as the column, 378, and 1.2 times as wide as a button, 302.4.
    const auto f = c.chooser->form->getBounds();
    EXPECT_NEAR(f.height, 1.4 * 270, 0.01);
    EXPECT_NEAR(f.width, 1.2 * 70 * 3.6, 0.01);
    EXPECT_NEAR(f.y + f.height / 2, 500, 0.01);
    const auto block = c.chooser->FullBlock->getBounds();
    EXPECT_NEAR(block.width, 600, 0.01);
    EXPECT_NEAR(block.height, 1000, 0.01);
}

// A column that would be taller than the stage shrinks, buttons and gaps alike, until every button is on screen.
TEST_F(LanguageChooseTest, AColumnTallerThanTheStageShrinksUntilEveryButtonIsOnScreen) {
    struct Case {
        const char* what;
        double width, height;
        Strings device;
        std::string country;
        size_t atLeast; // candidates that remain
    } cases[] = {
        {"eleven candidates", 1080, 1000, {"de-DE", "fr-FR", "it-IT"}, "xx|pt,nl,sv,fi,da,pl,tr", 11},
        {"India on a device set to Arabic, Thai and Georgian", 720, 1280, {"ar-EG", "th-TH", "ka-GE"},
         "in|hi,bn,te,mr,ta,ur,gu,kn,ml,pa", 12},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        GV::_stageWidth = k.width;
        GV::_stageHeight = k.height;
        start(k.device, {k.country, std::nullopt});
        auto& c = open();
        const auto buttons = c.buttons();
        ASSERT_GE(buttons.size(), k.atLeast);
        const double n = static_cast<double>(buttons.size());
        // n buttons and n - 1 gaps take 0.07n + 0.03(n - 1) = 0.1n - 0.03 of the height. For
        // eleven that is 1.07, more than the stage, so the case cannot pass without any shrinking.
        ASSERT_GT((0.1 * n - 0.03) * k.height, k.height) << "the column of the usual figures would not fit";
        EXPECT_EQ(c.labels().front(), "English");
        const auto first = buttons.front()->getBounds(), last = buttons.back()->getBounds();
        EXPECT_GT(first.y, 0);
        EXPECT_LT(last.bottom(), k.height);
        EXPECT_NEAR((first.y + last.bottom()) / 2, k.height / 2, 0.01) << "centred";
        // Buttons and gaps keep the proportions of 0.07 to 0.03, and the buttons their shape.
        const double b = first.height, g = buttons[1]->getBounds().y - first.bottom();
        EXPECT_NEAR(g / b, 3.0 / 7.0, 1e-6);
        for (const auto& button : buttons) {
            EXPECT_NEAR(button->getBounds().height, b, 1e-6);
            EXPECT_NEAR(button->getBounds().width, 3.6 * b, 1e-6);
        }
        // With a gap at both ends there are n + 1 gaps, 0.1n + 0.03 in all. For eleven buttons
        // that is 1.13, so on 1000 pixels a button shrinks from 70 to about 61.9.
        EXPECT_NEAR(last.bottom() - first.y + 2 * g, k.height, 0.01) << "with a gap above and below, the stage is full";
        // The last one can be chosen.
        c.tap(static_cast<int>(buttons.size()) - 1);
        // Buttons stand in the order of PriorityLangCode, so the last button must choose the last
        // code.
        EXPECT_EQ(GV::Language, c.chooser->PriorityLangCode.back());
    }
}

TEST_F(LanguageChooseTest, SavedLanguageIsUsedWithoutAsking) {
    // A saved code counts only when it is among the candidates of this run: French is, through the
    // fill-up, and Arabic through the device, but Italian is not and gives way to English. The
    // embedding flag is taken from the file, and stays true when the file is empty.
    struct Case {
        Strings device;
        const char* file;
        const char* language;
        bool rtl;
        bool embed;
    } cases[] = {
        {{"en-US"}, "fr,Droid Sans Fallback,true", "fr", false, true},
        {{"ar-EG"}, "ar,Droid Sans Fallback,true", "ar", true, true},
        {{"en-US"}, "it,Droid Sans Fallback,true", "en", false, true}, // Italian is no candidate this run
        {{"en-US"}, "de,Noto Sans,false", "de", false, false},
        {{"en-US"}, "", "", false, true},                               // empty file: English texts
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        GV::ResetForTests();
        start(k.device, {std::nullopt, std::string(k.file)});
        auto& c = open();
        // Nothing is shown, yet the closing event still comes after 10 ms, so whoever waits for it
        // need not know whether the user was asked.
        EXPECT_FALSE(c.formShown());
        EXPECT_EQ(GV::Language, k.language);
        EXPECT_EQ(GV::LangRightToLeft, k.rtl);
        EXPECT_EQ(GV::LangEmbed, k.embed);
        EXPECT_EQ(langFile(), k.file); // never rewritten
        rt_->advance(10);
        EXPECT_EQ(c.closed, 1);
        if (std::string(k.file).empty()) {
            // Language is the empty string here, and the lookup must still give an English text.
            EXPECT_EQ(TextBoxFitting::GetStringFromLang("Close"), "Close");
        }
        chooser_.reset();
    }
}

TEST_F(LanguageChooseTest, ForcedChoiceIgnoresTheSavedLanguage) {
    start({"en-US"}, {std::nullopt, std::string("fr,Droid Sans Fallback,true")});
    auto& c = open(true);
    EXPECT_TRUE(c.formShown());
    // Choosing English over the saved French shows that the tap rewrites the file.
    c.tap(0);
    EXPECT_EQ(GV::Language, "en");
    EXPECT_EQ(langFile(), "en,Droid Sans Fallback,true");
}

// With fonts that draw no Latin, Cyrillic or Thai, only English (always kept) and Korean can be offered.
class RestrictedFontsTest : public LanguageChooseTest {
protected:
    // Builds an app folder that holds a single font and a link to the real graphics.
    // GLIMMER_APP_DIR has to point there before `start` creates the runtime.
    void SetUp() override {
        LanguageChooseTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path real = platform::testing::TestRuntime::appDir();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("glimmer-fonts-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "fonts");
        fs::copy_file(real / "fonts" / "DroidSansFallback.ttf", dir_ / "fonts" / "DroidSansFallback.ttf",
                      fs::copy_options::overwrite_existing);
        std::error_code ec;
        fs::create_directory_symlink(fs::canonical(real / "graphics"), dir_ / "graphics", ec);
        const char* old = std::getenv("GLIMMER_APP_DIR");
        // Copied into a string, because the pointer from getenv may no longer be valid after the
        // setenv below.
        old_ = old ? old : "";
        setenv("GLIMMER_APP_DIR", dir_.c_str(), 1);
    }
    // The chooser and the runtime go before the folder they were started with. remove_all deletes
    // the link to the graphics and not the folder it leads to.
    void TearDown() override {
        chooser_.reset();
        rt_.reset();
        setenv("GLIMMER_APP_DIR", old_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        LanguageChooseTest::TearDown();
    }
    // The font map is made once per process; when an earlier test of this process made it, this test cannot run.
    bool fontsRestricted() {
        const auto fams = platform::text::embeddedFontFamilies();
        return fams == Strings{"Droid Sans Fallback"};
    }
    std::filesystem::path dir_;
    std::string old_;
};

TEST_F(RestrictedFontsTest, CandidatesNoFontCanDrawAreNotOffered) {
    start({"ko-KR", "th-TH"});
    if (!fontsRestricted()) GTEST_SKIP() << "the font map of this process was made earlier";
    auto& c = open();
    // Thai and the four fill-up languages were candidates too and are dropped because the font
    // cannot draw them. English stays although it is Latin.
    EXPECT_EQ(c.chooser->PriorityLangCode, (Strings{"en", "ko"}));
    EXPECT_TRUE(c.formShown());
    EXPECT_EQ(c.labels().at(1), "한국어");
}

TEST_F(RestrictedFontsTest, OnlyEnglishLeftClosesWithoutAsking) {
    start({"th-TH"});
    if (!fontsRestricted()) GTEST_SKIP() << "the font map of this process was made earlier";
    // A value other than English beforehand, so that the "en" checked below must have been set by
    // the chooser.
    GV::Language = "th";
    auto& c = open();
    EXPECT_EQ(c.chooser->PriorityLangCode, (Strings{"en"}));
    EXPECT_FALSE(c.formShown());
    EXPECT_EQ(GV::Language, "en");
    // The user chose nothing, so nothing is saved and the next run works out its candidates again.
    EXPECT_EQ(langFile(), "<none>");
    rt_->advance(10);
    EXPECT_EQ(c.closed, 1);
}

} // namespace
