#pragma once
#include <memory>
#include <optional>
#include <string>

namespace platform {
class TextField;
}

// The text functions of the translation table: the current language's text for a key, and localized text fitted
// into the text field of an editor graphic.
struct TextBoxFitting {
    static std::string GetStringFromLang(const std::string& StringKey);
    // Localizes the field from its own name.
    static void ProcessTextBox(const std::shared_ptr<platform::TextField>& Box);
    // Shows the given text in the field with the same fitting; ForceLeft keeps it left to right and left aligned.
    static void ProcessTextBoxManual(const std::shared_ptr<platform::TextField>& Box, const std::optional<std::string>& ManualText,
                                     bool ForceLeft);
};
