// glimmer-tool: maintainer commands.
#include <CLI/CLI.hpp>

#include <iostream>

#include "localization/CountryToLang.h"
#include "promotion/PromotionCommands.h"

int main(int argc, char** argv) {
    CLI::App cli{"glimmer-tool: maintainer commands of Glimmer"};
    cli.require_subcommand(1);
    int exitCode = 0;
    // The commands get exitCode by reference, so it has to outlive the parse below.
    AddPromotionCommands(cli, exitCode);

    std::string country;
    auto* langs = cli.add_subcommand("country-langs", "Print the languages spoken in a country (two-letter code)");
    langs->add_option("CODE", country, "Country code as the country service sends it, e.g. us")->required();
    // Runs during the parse, once CODE has been stored in country.
    langs->callback([&] { std::cout << CountryToLang(country) << "\n"; });

    // On a parse error or --help this macro returns from main itself, so exitCode counts only
    // after a successful parse.
    CLI11_PARSE(cli, argc, argv);
    return exitCode;
}
