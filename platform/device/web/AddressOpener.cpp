// The browser opens an address in a new tab of its own, cut off from the page (no `opener`), as the desktop hands
// it to the system's browser. Device.cpp lets only http and https addresses (store links mapped to their web
// pages) reach here. A browser that refuses the tab (a pop-up blocker) is an opener that did not start.
#include "platform/device/AddressOpener.h"

#include <emscripten.h>

namespace platform {

bool openWithSystem(const std::string& target) {
    // Pages exist only on the browser's main thread; in node (the headless runs) there is no window to open in.
    return MAIN_THREAD_EM_ASM_INT({
               if (typeof window === 'undefined' || typeof window.open !== 'function') return 0;
               try {
                   const tab = window.open(UTF8ToString($0), '_blank');
                   if (!tab) return 0;
                   tab.opener = null;
                   return 1;
               } catch (e) {
                   return 0;
               }
           },
                                  target.c_str()) != 0;
}

} // namespace platform
