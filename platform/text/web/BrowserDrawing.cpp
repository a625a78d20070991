/*
 * Hands a drawing request to the page and blocks the calling thread until the page marks it done;
 * the surface overload only fills in the pixel fields and then goes through the request overload.
 */
#include "platform/text/web/BrowserDrawing.h"

#include <cairo.h>
#include <emscripten/threading.h>

#include <cmath>

extern "C" {
// browser_drawing.js; proxied to the main thread without waiting, the request's first word tells when it is done.
void glimmer_browser_draw(int kind, platform::text::BrowserRequest* request);
}

namespace platform::text {

bool askBrowser(BrowserDrawing kind, const std::string& data, BrowserRequest& request) {
    if (emscripten_is_main_browser_thread()) return false;
    request.done = 0;
    request.ok = 0;
    // Only the pointer is passed, so `data` and `request` have to outlive the draw; the wait below
    // sees to that.
    request.data = data.c_str();
    request.dataLength = static_cast<int32_t>(data.size());
    glimmer_browser_draw(static_cast<int>(kind), &request);
    while (__atomic_load_n(&request.done, __ATOMIC_SEQ_CST) == 0) emscripten_futex_wait(&request.done, 0, INFINITY);
    return request.ok != 0;
}

bool askBrowser(BrowserDrawing kind, const std::string& data, cairo_surface_t* into) {
    if (!into || cairo_surface_status(into) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(into);
    BrowserRequest r;
    r.pixels = cairo_image_surface_get_data(into);
    r.width = cairo_image_surface_get_width(into);
    r.height = cairo_image_surface_get_height(into);
    r.stride = cairo_image_surface_get_stride(into);
    const bool ok = askBrowser(kind, data, r);
    // The pixels were written behind cairo's back, so cairo has to drop whatever it cached of
    // them.
    cairo_surface_mark_dirty(into);
    return ok;
}

} // namespace platform::text
