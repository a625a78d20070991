#include "localization/UpperFirst.h"

#include <glib.h>
#include <unicode/ucasemap.h>

#include <memory>

std::string UpperFirst(const std::string& text, const std::string& locale) {
    const char* s = text.c_str();
    if (!g_utf8_validate(s, static_cast<gssize>(text.size()), nullptr)) return text;
    if (g_utf8_strlen(s, static_cast<gssize>(text.size())) <= 1) return text;

    // ICU wants "tr_TR", not the POSIX "tr_TR.UTF-8@euro".
    const std::string icuLocale = locale.substr(0, locale.find_first_of(".@"));
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(
        ucasemap_open(icuLocale.c_str(), U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT, &err),
        &ucasemap_close);
    if (U_FAILURE(err) || !map) return text;

    // Only the first code point goes through the mapping, so that no word break or later letter is touched.
    const size_t firstLen = static_cast<size_t>(g_utf8_next_char(s) - s);
    char out[32];
    const int32_t n = ucasemap_utf8ToTitle(map.get(), out, sizeof out, s, static_cast<int32_t>(firstLen), &err);
    if (U_FAILURE(err) || n <= 0 || n > static_cast<int32_t>(sizeof out)) return text;
    return std::string(out, static_cast<size_t>(n)) + text.substr(firstLen);
}
