#include "localization/DigitWords.h"

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>

#include <memory>
#include <vector>

namespace {

// The ICU locale of a translation-table code; legacy codes ("iw", "tl") come out canonical, what is no language at
// all as the root locale.
icu::Locale LocaleOf(const std::string& language) {
    UErrorCode err = U_ZERO_ERROR;
    icu::Locale loc = icu::Locale::forLanguageTag(language, err);
    if (U_FAILURE(err) || loc.isBogus()) return icu::Locale::getRoot();
    err = U_ZERO_ERROR;
    icu::Locale canonical = icu::Locale::createCanonical(loc.getName());
    return canonical.isBogus() ? loc : canonical;
}

std::string Utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The spell-out rules of `loc`, or none when ICU has only those of another language: its lookup falls back
// through the process's default locale, which may be any language at all.
std::unique_ptr<icu::RuleBasedNumberFormat> SpellOutFor(const icu::Locale& loc) {
    // The root locale's rules write digits, not words.
    if (loc.getLanguage()[0] == '\0') return nullptr;
    UErrorCode err = U_ZERO_ERROR;
    auto f = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, loc, err);
    if (U_FAILURE(err)) return nullptr;
    err = U_ZERO_ERROR;
    const icu::Locale actual = f->getLocale(ULOC_ACTUAL_LOCALE, err);
    if (U_FAILURE(err)) return nullptr;
    const icu::Locale actualCanonical = icu::Locale::createCanonical(actual.getName());
    if (std::string(actualCanonical.getLanguage()) != loc.getLanguage()) return nullptr;
    return f;
}

} // namespace

DigitWords DigitWords::Spell(std::span<const int> digits, const std::string& language) {
    DigitWords result;
    icu::Locale loc = LocaleOf(language);
    auto spell = SpellOutFor(loc);
    if (!spell) {
        loc = icu::Locale::getEnglish();
        result.english = true;
        spell = SpellOutFor(loc);
        if (!spell) return result;
    }
    std::vector<icu::UnicodeString> words;
    for (int d : digits) {
        icu::UnicodeString w;
        spell->format(static_cast<int32_t>(d), w);
        words.push_back(w);
    }
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> list(
        icu::ListFormatter::createInstance(loc, ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, err));
    icu::UnicodeString joined;
    if (list && U_SUCCESS(err)) {
        list->format(words.data(), static_cast<int32_t>(words.size()), joined, err);
    }
    if (!list || U_FAILURE(err)) {
        joined.remove();
        for (size_t i = 0; i < words.size(); ++i) joined.append(i ? icu::UnicodeString(u", ") : icu::UnicodeString()).append(words[i]);
    }
    result.text = Utf8(joined);
    return result;
}
