// glimmer-tool: maintainer commands.
#include <CLI/CLI.hpp>

#include "promotion/PromotionCommands.h"

int main(int argc, char** argv) {
    CLI::App cli{"glimmer-tool: maintainer commands of Glimmer"};
    cli.require_subcommand(1);
    int exitCode = 0;
    AddPromotionCommands(cli, exitCode);
    CLI11_PARSE(cli, argc, argv);
    return exitCode;
}
