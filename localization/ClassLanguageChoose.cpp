/*
 * Settles the language once the chooser reaches the stage: it reads the saved and country files,
 * collects candidate codes, loads their translations and drops the codes that have no translation
 * table or no font to draw them. A saved language, or English as the sole candidate, closes the
 * chooser without asking; otherwise a column of buttons appears, and a tap saves the choice and
 * closes. A button's number is its index in PriorityLangCode, so that list must not change once
 * the buttons exist. The outcome goes to the static settings in GlobalVarContainer.
 */
#include "localization/ClassLanguageChoose.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "localization/LanguageNames.h"
#include "localization/TextBoxFitting.h"
#include "platform/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/text/FontSetup.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {

// Keeps empty fields, which getline drops at the end: "a," gives "a" and "". An empty text gives
// one empty field, so the result has at least one element and callers may read the first
// unchecked.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    if (!s.empty() && s.back() == sep) out.emplace_back();
    if (s.empty()) out.emplace_back();
    return out;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Holds(const std::vector<std::string>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

std::optional<std::string> ReadStorageFile(const std::string& name) {
    auto& st = platform::runtime().storage();
    const auto path = st.inStorage(name);
    if (!st.exists(path)) return std::nullopt;
    return st.readText(path); // a file that cannot be read counts as missing
}

// The fill-up never takes the list beyond this many entries.
constexpr size_t kFillUpUntil = 7;
constexpr const char* kFillUp[] = {"es", "ru", "de", "fr"};
constexpr size_t kDeviceLanguages = 3;

} // namespace

ClassLanguageChoose::ClassLanguageChoose(bool force) : ClassForm(CustomEvent::CLOSE_LANGUAGE), ForceChoose(force) {
    setName("ClassLanguageChoose");
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) { Start(); });
}

void ClassLanguageChoose::Start() {
    // Being put on the stage a second time must not collect the candidates or build the buttons
    // again.
    if (started_) return;
    started_ = true;

    // A forced choice skips the file altogether, so its font and embedding flag are not loaded
    // either.
    const bool savedLanguage = !ForceChoose && LoadLanguageFromFile();
    ReadCountryFile();
    FillLangCodeToName();
    emmbedFonts = platform::text::embeddedFontFamilies();
    CollectCandidates();

    if (!GV::LanguagesSupported) GV::LanguagesSupported.emplace();
    // ReadLanguagesXML loads the languages marked here, and the two calls after it look into what
    // it loaded, so this order has to stay.
    for (const auto& code : PriorityLangCode) (*GV::LanguagesSupported)[code] = "1";
    ReadLanguagesXML();
    CheckIfLangsPossible();
    SetLang(GV::Language);

    // The existence of the file decides, not its content: a saved code that SetLang replaced by
    // English also closes without asking, and the file stays as it was.
    if (!ForceChoose && savedLanguage) {
        CloseChooser();
        return;
    }
    // With one candidate there is nothing to pick. The result is not saved, so the next start
    // works out the candidates afresh.
    if (!ForceChoose && PriorityLangCode.size() == 1) {
        SetLang("en");
        CloseChooser();
        return;
    }
    ShowForm();
}

bool ClassLanguageChoose::LoadLanguageFromFile() {
    const auto text = ReadStorageFile(GV::LanguageFileName);
    if (!text) return false;
    const auto fields = Split(*text, ',');
    GV::Language = fields[0];
    // With fewer than three fields the font and the flag keep their present values. The code
    // itself is checked later, by SetLang.
    if (fields.size() > 2) {
        GV::LangDefaultFont = fields[1];
        // The flag is written as "true" or "false"; "false" must not read back as on.
        GV::LangEmbed = !fields[2].empty() && fields[2] != "false";
    }
    return true;
}

void ClassLanguageChoose::SaveLanguage() {
    auto& st = platform::runtime().storage();
    // The fields are joined without escaping, so the font name must not contain a comma.
    st.writeText(st.inStorage(GV::LanguageFileName),
                 GV::Language + "," + GV::LangDefaultFont + "," + (GV::LangEmbed ? "true" : "false"));
}

void ClassLanguageChoose::ReadCountryFile() {
    const auto text = ReadStorageFile(GV::CountryFileName);
    if (!text) {
        GV::Country = "NONE";
        return;
    }
    CountryContent = *text;
    // "de|de,fr" gives the country "de"; a text without a bar is taken whole, as find then returns
    // npos.
    GV::Country = CountryContent.substr(0, CountryContent.find('|'));
}

void ClassLanguageChoose::FillLangCodeToName() { LangCodeToName = LanguageNames(); }

// Order is preference, and a code keeps the place where it first appeared, behind the "en" the
// list starts with. Device languages "de-DE" and "en-US" with the country text "de|de" give en, de
// and then es, ru, fr from the fill-up.
void ClassLanguageChoose::CollectCandidates() {
    auto add = [this](const std::string& code) {
        if (!Holds(PriorityLangCode, code)) PriorityLangCode.push_back(code);
    };

    // The device's languages, most preferred first; only the first three count.
    auto device = platform::runtime().device().preferredLanguages();
    // Cut before the entries are checked, so an unusable one still takes up one of the three
    // places.
    if (device.size() > kDeviceLanguages) device.resize(kDeviceLanguages);
    for (const auto& entry : device) {
        std::string code = Lower(entry);
        if (code.size() < 2) continue;
        // Hebrew is "iw" in the table; devices say "he" or "he-IL".
        if (code.find("he-") != std::string::npos || code == "he") code = "iw";
        // The whole code goes first: "zh-cn" has an entry of its own and must not be shortened,
        // while "pt-br" falls back to "pt".
        if (LangCodeToName.count(code)) add(code);
        else if (code.size() > 2 && LangCodeToName.count(code.substr(0, 2))) add(code.substr(0, 2));
    }

    // The languages of the country, as the country file lists them.
    if (const auto bar = CountryContent.find('|'); !CountryContent.empty() && bar != std::string::npos) {
        // These codes are not looked up here. Unknown ones are dropped by CheckIfLangsPossible,
        // but until then they count towards the limit of the fill-up.
        for (std::string code : Split(CountryContent.substr(bar + 1), ',')) {
            if (code.empty()) continue;
            if (code == "he") code = "iw";
            add(code);
        }
    }

    for (const char* code : kFillUp) {
        // The size is tested before the append, so a list of seven still takes one more and the
        // fill-up ends at eight.
        if (!Holds(PriorityLangCode, code) && PriorityLangCode.size() <= kFillUpUntil) PriorityLangCode.push_back(code);
    }
}

void ClassLanguageChoose::CheckIfLangsPossible() {
    std::vector<std::string> kept;
    for (size_t i = 0; i < PriorityLangCode.size(); ++i) {
        const std::string& code = PriorityLangCode[i];
        if (i == 0) { // English, first, always stays
            kept.push_back(code);
            continue;
        }
        const auto table = GV::LangCode_To_TextBoxDic.find(code);
        // A button needs both a translation table and a name to show; the check word then tells
        // whether at least one embedded font can draw the language.
        if (table == GV::LangCode_To_TextBoxDic.end() || !LangCodeToName.count(code)) continue;
        const auto word = table->second.find(GV::LangCheckWord);
        const std::string checkWord = word == table->second.end() ? std::string() : word->second;
        const bool drawable = std::any_of(emmbedFonts.begin(), emmbedFonts.end(), [&](const std::string& family) {
            return platform::text::canDraw(family, checkWord);
        });
        if (drawable) kept.push_back(code);
    }
    PriorityLangCode = std::move(kept);
}

// Falls back in steps: the code as given, its first two letters, then English. An empty code
// changes nothing, so an empty language file leaves Language empty.
void ClassLanguageChoose::SetLang(std::string code) {
    if (code.empty()) return;
    if (!GV::LangCode_To_LangName.count(code)) {
        if (code.size() > 2) code = code.substr(0, 2);
        if (!GV::LangCode_To_LangName.count(code)) code = "en";
    }
    GV::LangRightToLeft = code == "iw" || code == "ar";
    GV::Language = code;
}

void ClassLanguageChoose::ShowForm() {
    double W = GV::_stageWidth, H = GV::_stageHeight;
    if ((W <= 0 || H <= 0) && stage()) {
        W = stage()->stageWidth();
        H = stage()->stageHeight();
    }
    const double n = static_cast<double>(PriorityLangCode.size());
    double b = 0.07 * H, g = 0.03 * H;
    // n buttons have n - 1 gaps between them. Five on a stage 1920 high: b = 134.4, g = 57.6, c =
    // 902.4, and the first centre lies at 960 - 451.2 + 67.2 = 576, the others 192 apart.
    double c = (b + g) * n - g;
    // A column taller than the stage would leave its first and last buttons off screen, where no one can choose
    // them: buttons and gaps then shrink together until the column, with a gap above and below, fits the stage.
    if (c > H && c > 0) {
        // Scaling by H / (c + 2g) makes the column and its two outer gaps exactly H. Eleven
        // buttons at H = 1000 need 1070, so k = 1000 / 1130 and b drops from 70 to about 62. Ten
        // need 970 and keep their size.
        const double k = H / (c + 2 * g);
        b *= k;
        g *= k;
        c = (b + g) * n - g;
    }

    // Takes every press meant for what lies below.
    FullBlock = platform::Clip::create("ClassFullScreenBlock");
    FullBlock->setName("ClassFullScreenBlock");
    FullBlock->setPosition(0, 0);
    FullBlock->setWidth(W);
    FullBlock->setHeight(H);
    addChild(FullBlock);

    double buttonWidth = b;
    {
        // Made just to measure the graphic's proportions; without a natural size the buttons stay
        // square.
        auto probe = platform::Clip::create("ClassButLanguageName");
        if (probe->naturalWidth() > 0 && probe->naturalHeight() > 0)
            buttonWidth = b / (probe->naturalHeight() / probe->naturalWidth());
    }

    form = platform::Clip::create("ClassFormLanguageGra");
    form->setName("ClassFormLanguageGra");
    form->setWidth(1.2 * buttonWidth);
    form->setHeight(1.4 * c);
    form->setPosition(W / 2 - 1.2 * buttonWidth / 2, H / 2 - 1.4 * c / 2);
    form->setMouseEnabled(false);
    form->setMouseChildren(false);
    addChild(form);

    for (size_t i = 0; i < PriorityLangCode.size(); ++i) {
        auto button = platform::Clip::create("ClassButLanguageName");
        const std::string name = "ButLang_" + std::to_string(i);
        button->setName(name);
        button->setWidth(buttonWidth);
        button->setHeight(b);
        const double centreY = H / 2 - c / 2 + b / 2 + static_cast<double>(i) * (b + g);
        button->setPosition(W / 2 - buttonWidth / 2, centreY - b / 2);

        // The name, in the language's own words, on a text holder inside the button.
        auto holder = platform::Clip::create("ButLanguageNameText_26");
        holder->setName("ButLanguageNameText_26");
        holder->setMouseEnabled(false);
        holder->setMouseChildren(false);
        const double bw = button->naturalWidth(), bh = button->naturalHeight();
        const double hw = holder->naturalWidth(), hh = holder->naturalHeight();
        if (bw > 0 && bh > 0 && hw > 0 && hh > 0) {
            // Measured in the button's own unscaled units, since the holder is its child. The
            // smaller ratio keeps the text's shape within 84% of both sides: a 200 by 50 holder in
            // a 360 by 100 button gets min(1.512, 1.68) = 1.512.
            const double s = std::min(0.84 * bw / hw, 0.84 * bh / hh);
            holder->setScale(s);
            holder->setPosition((bw - hw * s) / 2, (bh - hh * s) / 2);
        }
        button->addChild(holder);
        if (auto field = holder->child<platform::TextField>("TextBox")) {
            const auto known = LangCodeToName.find(PriorityLangCode[i]);
            TextBoxFitting::ProcessTextBoxManual(field, known == LangCodeToName.end() ? std::nullopt
                                                                           : std::optional<std::string>(known->second),
                                     false);
            field->setVerticalCenter(true);
        }
        connections_ += button->addEventListener(platform::events::MOUSE_UP,
                                                 [this, name](platform::Event&) { SetLanguage(name); });
        addChild(button);
    }
}

void ClassLanguageChoose::SetLanguage(const std::string& buttonName) {
    // The buttons remain children of the hidden form, so a late event can still arrive here.
    if (Closed()) return;
    const std::string prefix = "ButLang_";
    if (buttonName.rfind(prefix, 0) != 0) return;
    const std::string digits = buttonName.substr(prefix.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](unsigned char ch) { return std::isdigit(ch); }))
        return;
    const size_t index = std::stoul(digits);
    if (index >= PriorityLangCode.size()) return;
    GV::Language = PriorityLangCode[index];
    // Sets the writing direction too, and comes before the save so that the file gets the code
    // SetLang settled on.
    SetLang(GV::Language);
    SaveLanguage();
    CloseChooser();
}

void ClassLanguageChoose::CloseChooser() { Close(10); }
