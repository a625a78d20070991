// glimmer in WebAssembly: headless with a script (in node, the runs that the native app's scripts make). The
// page's start, with the browser's frame loop, comes with the web backend.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

#include "app/AppOptions.h"
#include "app/AppSession.h"
#include "platform/headless/ScriptRunner.h"
#include "startup/Entry.h"

int main(int argc, char** argv) {
    CLI::App cli{"glimmer"};
    AppOptions opts;
    opts.addTo(cli);
    CLI11_PARSE(cli, argc, argv);
    if (auto err = opts.validate(); !err.empty()) {
        std::cerr << "glimmer: " << err << "\n";
        return 2;
    }
    if (!opts.headless) {
        std::cerr << "glimmer: this build runs headless only:\n  glimmer --headless --script FILE [--shots DIR]\n";
        return 2;
    }
    auto storageLock = AppSession::holdStorage(opts);
    if (!storageLock) return 1;
    // No sound device: a headless run records what it was asked to play.
    AppSession session(opts, std::move(storageLock));
    session.start();
    std::ifstream script(opts.script);
    if (!script) {
        std::cerr << "glimmer: cannot read " << opts.script << "\n";
        return 2;
    }
    platform::headless::ScriptOptions so;
    so.shotsDir = opts.shots;
    so.globalsJson = [] { return GlobalsJson(); };
    return platform::headless::runScript(session.runtime(), *session.virtualClock(), script, so, std::cout);
}
