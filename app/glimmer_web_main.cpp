// glimmer in the browser: the page gives the options (the window in device pixels, its density, the device's
// languages, the storage folder) and the app runs in the page's canvas. Headless with a script, as the native app,
// for the web build's tests in node.
#include "app/AppMain.h"
#include "app/AppSession.h"
#include "platform/web/WebRunner.h"

int main(int argc, char** argv) {
    AppOptions opts;
    if (auto exit = readOptions(argc, argv, opts)) return *exit;
    // The page holds the origin's one lock (its Web Lock) before it starts the app.
    auto storageLock = AppSession::holdStorage(opts);
    if (!storageLock) return 1;
    // No sound in the browser yet: the session's manager records what it is asked to play and plays nothing.
    AppSession session(opts, std::move(storageLock));
    session.start();
    if (!opts.headless) return platform::web::runWeb(session.runtime());
    return runHeadless(session, opts);
}
