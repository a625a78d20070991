#pragma once
#include <span>
#include <string>

// Digits spelled out as words in a language of the app, one word each, joined as that language joins a list
// ("sieben, vier und null", "七、四和〇"), by ICU's rule-based spell-out and list patterns.
struct DigitWords {
    std::string text;
    // The language has no spell-out rules of its own, so the words are English (and so is the list's joining).
    bool english = false;

    // `language` is a code of the translation table ("de", "zh-tw", "iw"); digits outside 0..9 are spelled as the
    // numbers they are.
    static DigitWords Spell(std::span<const int> digits, const std::string& language);
};
