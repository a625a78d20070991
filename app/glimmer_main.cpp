// glimmer: the app, in a window or headless with a script.
#include <malloc.h>

#include <iostream>

#include "app/AppMain.h"
#include "app/AppSession.h"
#include "platform/sdl/DesktopRunner.h"
#include "platform/sdl/SdlSoundManager.h"

int main(int argc, char** argv) {
    // Pictures are the large, short-lived blocks here. After each freed mapping glibc raises the size it maps on
    // its own (up to 32 MB) and serves pictures from its heaps, where a freed one stays resident between blocks
    // still in use; a fixed threshold gives every picture its own mapping, handed back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    AppOptions opts;
    if (auto exit = readOptions(argc, argv, opts)) return *exit;
    // First of all: a second app on a storage folder would race the first one's files, so it touches none.
    auto storageLock = AppSession::holdStorage(opts);
    if (!storageLock) return 1;
    if (!opts.headless && !platform::sdl::displayAvailable()) {
        std::cerr << "glimmer: no display found. Run it on a desktop, or headless:\n"
                     "  glimmer --headless --script FILE [--shots DIR]\n";
        return 1;
    }
    // Headless runs record what they were asked to play; the desktop plays it.
    AppSession session(opts, std::move(storageLock), opts.headless ? nullptr : platform::sdl::createSoundManager());
    session.start();
    if (!opts.headless) {
        platform::sdl::DesktopOptions desktop;
        desktop.fullscreen = opts.fullscreen;
        desktop.offline = opts.offline;
        return platform::sdl::runDesktop(session.runtime(), desktop);
    }
    return runHeadless(session, opts);
}
