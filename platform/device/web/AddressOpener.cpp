// The browser build opens no address yet (no store or browser page is reached from the app in this version): the
// address is told on the console, and the app goes on as after an opener that did not start.
#include "platform/device/AddressOpener.h"

#include <cstdio>

namespace platform {

bool openWithSystem(const std::string& target) {
    std::fprintf(stderr, "glimmer: not opened in the browser: %s\n", target.c_str());
    return false;
}

} // namespace platform
