#include "platform/text/HtmlText.h"

#include <glib.h>

namespace platform::text {

std::string htmlToPangoMarkup(const std::string& html, bool& ok) {
    gchar* e = g_markup_escape_text(html.c_str(), -1);
    std::string out = e;
    g_free(e);
    ok = true;
    return out;
}

} // namespace platform::text
