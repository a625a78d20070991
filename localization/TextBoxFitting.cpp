// The lookup of translated texts and the fitting of localized text into the text fields of editor graphics.
#include <glib.h>

#include <cmath>

#include "localization/TextBoxFitting.h"
#include "localization/UpperFirst.h"
#include "platform/Runtime.h"
#include "platform/display/TextField.h"
#include "core/GlobalVarContainer.h"

using GV = GlobalVarContainer;

namespace {

// Characters (code points) of a text; a text that is not UTF-8 counts its bytes.
long CharCount(const std::string& s) {
    if (!g_utf8_validate(s.c_str(), static_cast<gssize>(s.size()), nullptr)) return static_cast<long>(s.size());
    return g_utf8_strlen(s.c_str(), static_cast<gssize>(s.size()));
}

std::string DeviceLocale() { return platform::hasRuntime() ? platform::runtime().device().localeName() : ""; }

// The field's design text and design size give its capacity; a new text no longer than the design text keeps the
// design size, a longer one shrinks in proportion to its length. The result is the size before the 1.2 factor.
double FittedSize(const platform::TextField& box, const std::string& newText) {
    const double designSize = box.defaultTextFormat().size;
    const double capacity = static_cast<double>(CharCount(box.text())) * designSize;
    const long n = CharCount(newText);
    if (n == 0) return designSize;
    const double size = std::floor(capacity / static_cast<double>(n));
    return size > designSize ? designSize : size;
}

void ShowFitted(platform::TextField& box, const std::string& newText, bool forceLeft) {
    const platform::TextFormat current = box.defaultTextFormat();
    platform::TextFormat format;
    format.size = FittedSize(box, newText) * 1.2;
    format.color = current.color;
    format.align = forceLeft ? "left" : current.align;
    format.font = GV::LangDefaultFont;
    box.setDefaultTextFormat(format);

    box.setVerticalCenter(true);
    if (forceLeft) box.setRightToLeft(false);
    else if (GV::LangRightToLeft) box.setRightToLeft(true);

    box.setText("");
    // Markup in a translation is meant: the safe HTML subset is shown, anything else as plain text.
    box.setHtmlText(newText);
    box.setEmbedFonts(GV::LangEmbed);
}

} // namespace

std::string TextBoxFitting::GetStringFromLang(const std::string& StringKey) {
    const std::map<std::string, std::string>* consulted = nullptr;
    const std::string* found = nullptr;
    if (auto lang = GV::LangCode_To_TextBoxDic.find(GV::Language); lang != GV::LangCode_To_TextBoxDic.end()) {
        consulted = &lang->second;
        if (auto it = consulted->find(StringKey); it != consulted->end()) found = &it->second;
    }
    // English stands in for a language without a loaded table and for an empty text, not for a missing key.
    if (!consulted || (found && found->empty())) {
        found = nullptr;
        if (auto en = GV::LangCode_To_TextBoxDic.find("en"); en != GV::LangCode_To_TextBoxDic.end()) {
            if (auto it = en->second.find(StringKey); it != en->second.end()) found = &it->second;
        }
    }
    if (!found) return {};
    return UpperFirst(*found, DeviceLocale());
}

void TextBoxFitting::ProcessTextBox(const std::shared_ptr<platform::TextField>& Box) {
    if (!Box) return;
    Box->setMaxChars(1000);
    ShowFitted(*Box, GetStringFromLang(Box->name()), false);
}

void TextBoxFitting::ProcessTextBoxManual(const std::shared_ptr<platform::TextField>& Box,
                                              const std::optional<std::string>& ManualText, bool ForceLeft) {
    if (!Box) return;
    Box->setMaxChars(1000);
    if (!ManualText) return;
    ShowFitted(*Box, UpperFirst(*ManualText, DeviceLocale()), ForceLeft);
}
