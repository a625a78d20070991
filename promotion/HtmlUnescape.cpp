// Store links and their query texts arrive percent-escaped and HTML-escaped.
#include <gumbo.h>

#include "platform/text/CharacterReferences.h"
#include "promotion/GlobalAff.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `count` hex digits at `pos`; -1 when they are not all there.
long hexAt(const std::string& s, size_t pos, int count) {
    if (pos + static_cast<size_t>(count) > s.size()) return -1;
    long v = 0;
    for (int i = 0; i < count; ++i) {
        const int h = hexValue(s[pos + static_cast<size_t>(i)]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// %XX is the character with code XX, %uXXXX the character with that 16-bit code; a %u pair of surrogates is one
// character, and a lone surrogate (not a character) becomes U+FFFD.
std::string percentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '%') {
            if (i + 1 < s.size() && s[i + 1] == 'u') {
                const long cu = hexAt(s, i + 2, 4);
                if (cu >= 0) {
                    uint32_t cp = static_cast<uint32_t>(cu);
                    size_t used = 6;
                    if (cp >= 0xD800 && cp <= 0xDBFF && i + 8 <= s.size() && s[i + 6] == '%' && s[i + 7] == 'u') {
                        const long lo = hexAt(s, i + 8, 4);
                        if (lo >= 0xDC00 && lo <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(lo) - 0xDC00);
                            used = 12;
                        }
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                    appendUtf8(out, cp);
                    i += used;
                    continue;
                }
            } else if (const long b = hexAt(s, i + 1, 2); b >= 0) {
                appendUtf8(out, static_cast<uint32_t>(b));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i++]);
    }
    return out;
}

// HTML decodes some entity names even without their ";" ("&reg", "&copy", "&not"), which would turn the
// "&referrer=" of a store address into "®errer=". Only a complete reference ("&name;", "&#NN;", "&#xHH;") is a
// reference here: every other ampersand is written as "&amp;" before the parse, so it comes back as it was.
std::string protectBareAmpersands(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out.push_back(s[i]);
            continue;
        }
        size_t j = i + 1;
        if (j < s.size() && s[j] == '#') ++j;
        const size_t start = j;
        while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j]))) ++j;
        const bool reference = j > start && j < s.size() && s[j] == ';';
        out += reference ? "&" : "&amp;";
    }
    return out;
}

void collectText(const GumboNode* node, std::string& out) {
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        out += node->v.text.text;
        break;
    case GUMBO_NODE_DOCUMENT:
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) collectText(static_cast<const GumboNode*>(children.data[i]), out);
        break;
    }
    default:
        break; // comments carry no text
    }
}

} // namespace

std::string GlobalAff::htmlUnescape(const std::string& str) {
    if (str.empty()) return str;
    // The body start tag puts the text straight into the body, so leading white space is kept as text.
    const std::string html = "<body>" + platform::text::replaceNonCharacterReferences(protectBareAmpersands(percentDecode(str)));
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    std::string out;
    if (output) {
        collectText(output->document, out);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    return out;
}
