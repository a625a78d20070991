/*
 * Turns the command line into checked options, then feeds the script file to the headless runner;
 * options that fail validation, or a script that cannot be opened, end with a line on stderr and
 * status 2.
 */
#include "app/AppMain.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

#include "app/AppSession.h"
#include "platform/headless/ScriptRunner.h"
#include "startup/Entry.h"

std::optional<int> readOptions(int argc, char** argv, AppOptions& opts) {
    CLI::App cli{"glimmer"};
    opts.addTo(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version too; exit() prints their text and returns 0.
        return cli.exit(e);
    }
    if (auto err = opts.validate(); !err.empty()) {
        std::cerr << "glimmer: " << err << "\n";
        return 2;
    }
    return std::nullopt;
}

int runHeadless(AppSession& session, const AppOptions& opts) {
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
