/*
 * Runs command lines through a fresh CLI11 parser and checks which ones are refused, at which
 * stage and with what message. A fault in a single value, such as a storage path, a screen side or
 * a dpi, comes out of the parse as exception text. A fault that needs values taken together, such
 * as the pixel total or --offline with --network on, passes the parse and is reported by
 * validate(). The memory check gets invented figures for free memory, so its results do not depend
 * on the machine.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Parses a command line as glimmer does; the error text, or "" when the options are accepted.
std::string parse(std::vector<std::string> args, AppOptions& opts) {
    CLI::App cli{"glimmer"};
    opts.addTo(cli);
    // CLI11 takes the first entry of argv as the program's name, so without this one the first
    // option would be swallowed.
    args.insert(args.begin(), "glimmer");
    std::vector<const char*> argv;
    // These pointers look into the strings of args, which must not change until the parse has
    // returned.
    for (const auto& a : args) argv.push_back(a.c_str());
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(AppOptions, BadStorageAndScreenValuesAreErrorsWithAMessage) {
    // A file where the storage folder should be: nothing could ever be stored.
    const auto dir = std::filesystem::temp_directory_path() / ("glimmer-options-" + std::to_string(::getpid()));
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "a-file").string();
    std::ofstream(file) << "x";
    struct Case {
        std::vector<std::string> args;
        const char* error; // part of the message; nullptr when accepted
    } cases[] = {
        {{"--storage", ""}, "--storage: needs a folder"},
        {{"--storage", "/tmp/x"}, nullptr},
        {{"--storage", dir.string()}, nullptr},
        {{"--storage", (dir / "new" / "deeper").string()}, nullptr},
        {{"--storage", file}, "is a file, not a folder"},
        {{"--storage", file + "/sub"}, "is a file, not a folder"},
        {{"--screen", "1080x1920"}, nullptr},
        {{"--screen", "8193x100"}, "each side from 64 to 8192"},
        {{"--screen", "63x1920"}, "each side from 64 to 8192"},
        {{"--screen", "1080x1920x3"}, "expected WxH"},
        {{"--screen", "1080 x1920"}, "expected WxH"},
        {{"--dpi", "320"}, nullptr},
        {{"--dpi", "60"}, nullptr},
        {{"--dpi", "1200"}, nullptr},
        {{"--dpi", "59.9"}, "expected a number from 60 to 1200"},
        {{"--dpi", "nan"}, "expected a number from 60 to 1200"},
        {{"--dpi", "NaN"}, "expected a number from 60 to 1200"},
        {{"--dpi", "-nan"}, "expected a number from 60 to 1200"},
        {{"--dpi", "inf"}, "expected a number from 60 to 1200"},
        {{"--dpi", "-inf"}, "expected a number from 60 to 1200"},
        {{"--dpi", "x"}, "--dpi"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so a value accepted by one cannot carry over into the next.
        AppOptions opts;
        const std::string err = parse(c.args, opts);
        if (c.error) EXPECT_NE(err.find(c.error), std::string::npos) << c.args[1] << ": " << err;
        else EXPECT_EQ(err, "") << c.args[1];
    }
    std::filesystem::remove_all(dir);
}

TEST(AppOptions, ScreenMustFitInPixelsAndInTheMachinesMemory) {
    const uint64_t plenty = 64ULL << 30;
    EXPECT_EQ(screenSizeProblem(1080, 1920, plenty), "");
    EXPECT_EQ(screenSizeProblem(4096, 4096, plenty), "");
    // 8192 x 2048 is 16,777,216 pixels, exactly kMaxScreenPixels, so the limit itself is allowed.
    // Without a figure for free memory there is no complaint about memory.
    EXPECT_EQ(screenSizeProblem(8192, 2048, std::nullopt), "");
    EXPECT_NE(screenSizeProblem(8192, 8192, plenty).find("at most 16777216 (4096x4096)"), std::string::npos);
    // 4096 x 4096 just passes the pixel limit, so only the 512 MiB of free memory can be the
    // reason here.
    EXPECT_NE(screenSizeProblem(4096, 4096, 512ULL << 20).find("needs about 1.2 GB of memory"), std::string::npos);
    AppOptions opts;
    // Each side is within 64 to 8192, so the parse accepts it; only the product, 67,108,864
    // pixels, is too large.
    ASSERT_EQ(parse({"--screen", "8192x8192"}, opts), "");
    EXPECT_NE(opts.validate().find("--screen 8192x8192 has 67108864 pixels"), std::string::npos) << opts.validate();
}

TEST(AppOptions, ADesktopHasNoAdNetworkUnlessAskedAndOfflineMeansNoNetwork) {
    AppOptions plain;
    ASSERT_EQ(parse({}, plain), "");
    EXPECT_EQ(plain.ads, "none");
    EXPECT_FALSE(plain.offline);
    AppOptions test;
    ASSERT_EQ(parse({"--ads", "test", "--offline"}, test), "");
    EXPECT_EQ(test.ads, "test");
    EXPECT_TRUE(test.offline);
    EXPECT_EQ(test.validate(), "");
    AppOptions clash;
    ASSERT_EQ(parse({"--offline", "--network", "on"}, clash), "");
    EXPECT_NE(clash.validate().find("--offline is a device without network"), std::string::npos);
}
