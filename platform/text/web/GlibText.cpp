// The browser build has glib's headers but not glib (it needs libffi, which has no wasm port): the few text
// helpers that the code calls, with glib's documented behaviour.
#include <glib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/TextLayout.h"
#include "platform/text/web/Utf8.h"

namespace {

constexpr std::array<guint16, 256> asciiTable() {
    std::array<guint16, 256> t{};
    for (int c = 0; c < 128; ++c) {
        guint16 f = 0;
        const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
        if (upper || lower) f |= G_ASCII_ALPHA;
        if (upper || lower || digit) f |= G_ASCII_ALNUM;
        if (digit) f |= G_ASCII_DIGIT;
        if (upper) f |= G_ASCII_UPPER;
        if (lower) f |= G_ASCII_LOWER;
        if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) f |= G_ASCII_XDIGIT;
        if (c < 32 || c == 127) f |= G_ASCII_CNTRL;
        // glib's table: space, tab, newline, form feed and carriage return; not the vertical tab.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') f |= G_ASCII_SPACE;
        if (c >= 32 && c < 127) f |= G_ASCII_PRINT;
        if (c > 32 && c < 127) {
            f |= G_ASCII_GRAPH;
            if (!upper && !lower && !digit) f |= G_ASCII_PUNCT;
        }
        t[static_cast<size_t>(c)] = f;
    }
    return t;
}

constexpr std::array<gchar, 256> utf8Skip() {
    std::array<gchar, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : c < 0xFC ? 5 : c < 0xFE ? 6 : 1;
    return t;
}

constexpr auto kAsciiTable = asciiTable();
constexpr auto kUtf8Skip = utf8Skip();

// The length of the valid UTF-8 character at `at`, or 0 when there is none there or it is a NUL (glib's
// validation takes a NUL inside the given length as invalid).
size_t validCharAt(const std::string& s, size_t at) { return s[at] == 0 ? 0 : platform::text::utf8CharAt(s, at); }

gchar* copyOut(const std::string& s) {
    auto* out = static_cast<gchar*>(std::malloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

} // namespace

extern "C" {

const guint16* const g_ascii_table = kAsciiTable.data();
const gchar* const g_utf8_skip = kUtf8Skip.data();

void g_free(gpointer mem) { std::free(mem); }

gchar g_ascii_tolower(gchar c) { return c >= 'A' && c <= 'Z' ? static_cast<gchar>(c - 'A' + 'a') : c; }

gint g_ascii_strncasecmp(const gchar* s1, const gchar* s2, gsize n) {
    for (; n > 0 && *s1 && *s2; --n, ++s1, ++s2) {
        const int a = static_cast<unsigned char>(g_ascii_tolower(*s1)), b = static_cast<unsigned char>(g_ascii_tolower(*s2));
        if (a != b) return a - b;
    }
    if (n == 0) return 0;
    return static_cast<unsigned char>(g_ascii_tolower(*s1)) - static_cast<unsigned char>(g_ascii_tolower(*s2));
}

gint g_ascii_strcasecmp(const gchar* s1, const gchar* s2) { return g_ascii_strncasecmp(s1, s2, G_MAXSIZE); }

gboolean g_utf8_validate(const gchar* str, gssize max_len, const gchar** end) {
    const std::string text(str, max_len < 0 ? std::strlen(str) : static_cast<size_t>(max_len));
    size_t i = 0;
    bool ok = true;
    while (i < text.size()) {
        const size_t n = validCharAt(text, i);
        if (n == 0) {
            ok = false;
            break;
        }
        i += n;
    }
    if (end) *end = str + i;
    return ok;
}

glong g_utf8_strlen(const gchar* p, gssize max) {
    glong count = 0;
    if (max < 0) {
        for (; *p; p = g_utf8_next_char(p)) ++count;
        return count;
    }
    const gchar* start = p;
    // Only characters that end within `max` bytes count.
    while (p - start < max && *p) {
        const gchar* next = g_utf8_next_char(p);
        if (next - start > max) break;
        ++count;
        p = next;
    }
    return count;
}

gchar* g_utf8_make_valid(const gchar* str, gssize len) {
    const std::string text(str, len < 0 ? std::strlen(str) : static_cast<size_t>(len));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t c = validCharAt(text, i);
        if (c == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD for each invalid byte
            ++i;
        } else {
            out.append(str + i, c);
            i += c;
        }
    }
    return copyOut(out);
}

gchar* g_markup_escape_text(const gchar* text, gssize length) {
    // The text floor's escaping is glib's.
    return copyOut(platform::text::escapeMarkup(std::string(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length))));
}

} // extern "C"
