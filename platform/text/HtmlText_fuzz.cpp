// Rich text from files and servers (campaign titles, translations) into Pango markup: never a crash, and whatever
// goes in (broken UTF-8 and character references to no character included) comes out as valid UTF-8 markup that
// Pango reads, so nothing of the input is taken as markup of its own.
#include <cstddef>
#include <cstdint>

#include <glib.h>
#include <pango/pango.h>

#include "platform/testing/FuzzSupport.h"
#include "platform/text/HtmlText.h"

using platform::testing::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string html = platform::testing::fuzzText(data, size);
    bool ok = false;
    const std::string markup = platform::text::htmlToPangoMarkup(html, ok);
    if (!ok) return 0;
    fuzzCheck(g_utf8_validate(markup.data(), static_cast<gssize>(markup.size()), nullptr), "markup is not valid UTF-8");
    fuzzCheck(pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr), "markup that Pango cannot read");
    return 0;
}
