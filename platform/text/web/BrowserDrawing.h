#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::text {

// A request to the page's drawing service (platform/web/js/browser_drawing.js), which draws on the browser's main
// thread; the layout is the one the service reads.
struct BrowserRequest {
    int32_t done = 0; // set to 1 (and woken) by the page once the result is in place
    int32_t ok = 0;
    const char* data = nullptr; // the text request (JSON) or the SVG document
    int32_t dataLength = 0;
    uint8_t* pixels = nullptr; // where pixels go: ARGB32 premultiplied, as cairo keeps them
    int32_t width = 0, height = 0, stride = 0;
    double result[2] = {0, 0};
};
static_assert(offsetof(BrowserRequest, pixels) == 16 && offsetof(BrowserRequest, result) == 32,
              "the page reads the request at these offsets");

enum class BrowserDrawing { Text = 1, MeasureText = 2, Svg = 3 };

// Asks the page and waits for its answer (any thread but the browser's main thread, which cannot wait). False when
// nothing was drawn: no page (node), a document the browser would not draw, or a call from the main thread.
bool askBrowser(BrowserDrawing kind, const std::string& data, BrowserRequest& request);
// The same, drawing into the whole of an ARGB32 image surface.
bool askBrowser(BrowserDrawing kind, const std::string& data, cairo_surface_t* into);

} // namespace platform::text
