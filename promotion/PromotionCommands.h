#pragma once
#include <iosfwd>

namespace CLI {
class App;
}

// Maintainer subcommands of glimmer-tool: random, protect, unprotect, seed, campaigns, keywords. A command that
// fails sets `exitCode` to 1 and says why on the error stream.
void AddPromotionCommands(CLI::App& app, int& exitCode);
// The same with explicit streams (tests).
void AddPromotionCommands(CLI::App& app, int& exitCode, std::istream& in, std::ostream& out, std::ostream& err);
