#include "platform/text/HtmlText.h"

#include <glib.h>
#include <gumbo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/text/CharacterReferences.h"

namespace platform::text {

namespace {

// Text sizes in HTML are pixels; Pango markup takes 1024ths of a point at 96 dots per inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;
constexpr int kMaxFontPixels = 500;

std::string escape(const char* text) {
    gchar* e = g_markup_escape_text(text, -1);
    std::string out = e;
    g_free(e);
    return out;
}

const char* attribute(const GumboElement& el, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&el.attributes, name);
    return a ? a->value : nullptr;
}

// "#rgb" or "#rrggbb" only: anything else would be an attribute value Pango reads differently or not at all.
bool isColor(const char* v) {
    if (!v || v[0] != '#') return false;
    const size_t n = std::strlen(v + 1);
    if (n != 3 && n != 6) return false;
    for (const char* p = v + 1; *p; ++p) {
        if (!g_ascii_isxdigit(*p)) return false;
    }
    return true;
}

// Absolute sizes in pixels ("12") become a Pango size; relative ones ("+2", "-1") a step larger or smaller.
std::string fontSize(const char* v) {
    if (!v) return {};
    while (g_ascii_isspace(*v)) ++v;
    if (*v == '+' || *v == '-') {
        const char sign = *v;
        ++v;
        if (!g_ascii_isdigit(*v)) return {};
        return sign == '+' ? "larger" : "smaller";
    }
    if (!g_ascii_isdigit(*v)) return {};
    char* end = nullptr;
    const long px = std::strtol(v, &end, 10);
    while (end && g_ascii_isspace(*end)) ++end;
    if ((end && *end && std::strcmp(end, "px") != 0) || px <= 0) return {};
    const long clamped = px > kMaxFontPixels ? kMaxFontPixels : px;
    return std::to_string(std::lround(double(clamped) * kPointsPerPixel * 1024));
}

class Converter {
public:
    std::string out;

    void node(const GumboNode* n) {
        switch (n->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            text(n->v.text.text);
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            element(n->v.element);
            break;
        default: // comments and the document itself show nothing
            break;
        }
    }

    void children(const GumboElement& el) {
        for (unsigned i = 0; i < el.children.length; ++i) node(static_cast<const GumboNode*>(el.children.data[i]));
    }

private:
    bool pendingBreak_ = false; // a paragraph ended: the next content starts on a new line

    void text(const char* t) {
        if (!*t) return;
        flushBreak();
        // The translation table writes line breaks as carriage returns (&#xD;); Pango's line break is "\n".
        std::string s(t);
        for (size_t i = 0; (i = s.find('\r', i)) != std::string::npos;) {
            if (i + 1 < s.size() && s[i + 1] == '\n') s.erase(i, 1);
            else s[i++] = '\n';
        }
        out += escape(s.c_str());
    }

    void lineBreak() {
        flushBreak();
        out += '\n';
    }

    void flushBreak() {
        if (pendingBreak_ && !out.empty()) out += '\n';
        pendingBreak_ = false;
    }

    void wrapped(const GumboElement& el, const std::string& open, const char* close) {
        out += open;
        children(el);
        out += close;
    }

    void element(const GumboElement& el) {
        switch (el.tag) {
        case GUMBO_TAG_B:
        case GUMBO_TAG_STRONG:
            wrapped(el, "<b>", "</b>");
            break;
        case GUMBO_TAG_I:
        case GUMBO_TAG_EM:
            wrapped(el, "<i>", "</i>");
            break;
        case GUMBO_TAG_U:
            wrapped(el, "<u>", "</u>");
            break;
        case GUMBO_TAG_BR:
            lineBreak();
            break;
        case GUMBO_TAG_P:
            if (!out.empty() && out.back() != '\n') pendingBreak_ = true;
            children(el);
            pendingBreak_ = true;
            break;
        case GUMBO_TAG_FONT: {
            std::string span;
            if (const char* c = attribute(el, "color"); isColor(c)) span += " foreground=\"" + std::string(c) + "\"";
            if (const std::string s = fontSize(attribute(el, "size")); !s.empty()) span += " size=\"" + s + "\"";
            if (span.empty()) children(el);
            else wrapped(el, "<span" + span + ">", "</span>");
            break;
        }
        default:
            // Not in the subset: the tag is dropped, its text stays (escaped like all text).
            children(el);
            break;
        }
    }
};

} // namespace

std::string htmlToPangoMarkup(const std::string& html, bool& ok) {
    ok = false;
    if (html.empty()) {
        ok = true;
        return {};
    }
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    const std::string source = replaceNonCharacterReferences(html);
    GumboOutput* parsed = gumbo_parse_with_options(&options, source.data(), source.size());
    if (!parsed || !parsed->root) return {};
    Converter c;
    // A fragment's root is a synthetic <html> element whose children are the fragment.
    if (parsed->root->type == GUMBO_NODE_ELEMENT) c.children(parsed->root->v.element);
    gumbo_destroy_output(&options, parsed);
    // The parser replaces broken input with U+FFFD; should any other byte sequence slip through it, the markup is
    // still valid UTF-8 (Pango refuses anything else).
    if (!g_utf8_validate(c.out.data(), static_cast<gssize>(c.out.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(c.out.data(), static_cast<gssize>(c.out.size()));
        c.out = valid;
        g_free(valid);
    }
    ok = true;
    return c.out;
}

} // namespace platform::text
