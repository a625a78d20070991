// glimmer-tool: maintainer commands.
#include <CLI/CLI.hpp>

#include <iostream>

#include "localization/CountryToLang.h"
#include "platform/display/DrawnLook.h"
#include "platform/display/SvgGraphic.h"
#include "promotion/PromotionCommands.h"

int main(int argc, char** argv) {
    CLI::App cli{"glimmer-tool: maintainer commands of Glimmer"};
    // Exactly one subcommand must be given; none is a parse error.
    cli.require_subcommand(1);
    // Callbacks have no return value, so a failing one reports through this variable, which main
    // returns after parsing.
    int exitCode = 0;
    AddPromotionCommands(cli, exitCode);

    std::string country;
    auto* langs = cli.add_subcommand("country-langs", "Print the languages spoken in a country (two-letter code)");
    langs->add_option("CODE", country, "Country code as the country service sends it, e.g. us")->required();
    langs->callback([&] { std::cout << CountryToLang(country) << "\n"; });

    // The build draws the splash ahead with this, so that the first frame reads it instead of drawing it.
    std::string svg, drawnFile;
    // The options write into these locals and the callback reads them by reference, so they must
    // outlive the parse below.
    double scale = 1;
    auto* ahead = cli.add_subcommand("draw-ahead", "Draw an editor graphic's look ahead at one scale (DrawnLook.h)");
    ahead->add_option("SVG", svg, "The look's SVG file")->required();
    ahead->add_option("OUT", drawnFile, "The file to write, read at start from the application folder's drawn/")->required();
    ahead->add_option("--scale", scale, "Frame pixels a pixel of the graphic, as the first frame draws it (default 1)");
    ahead->callback([&] {
        auto graphic = platform::SvgGraphic::load(svg);
        // The || stops at a graphic that did not load, so drawNow is never called on null; a
        // failed load and a failed write end in the same message and exit code 1.
        if (!graphic || !platform::writeDrawnLook(drawnFile, platform::fileHash(svg), scale, scale, true,
                                                  graphic->drawNow(scale, scale, true))) {
            std::cerr << "glimmer-tool: cannot draw " << svg << " into " << drawnFile << "\n";
            exitCode = 1;
        }
    });

    // Runs the chosen callback during the parse. On a parse error or --help the macro itself
    // returns from main, with CLI11's own code instead of exitCode.
    CLI11_PARSE(cli, argc, argv);
    return exitCode;
}
