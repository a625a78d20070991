#pragma once
#include <filesystem>
#include <string>

namespace glimmer_test {

// One run of the glimmer program, as a person runs it from the shell.
struct GlimmerRun {
    int status = -1;
    std::string out, err;
};

// The program at the top of the build tree, one folder above the running test program.
std::filesystem::path GlimmerBinary();
// The committed example scripts (tests/scripts/).
std::filesystem::path ScriptsDir();
// Runs glimmer with `args` (already quoted for the shell); standard output and error are caught in files of `dir`.
GlimmerRun RunGlimmer(const std::string& args, const std::filesystem::path& dir);

} // namespace glimmer_test
