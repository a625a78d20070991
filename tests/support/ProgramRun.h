#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace glimmer_test {

// What a run of the glimmer program left: its exit status and what it printed.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs the glimmer program of this build tree with `args`; its standard output and error are kept in `dir`.
// `env` (NAME=value ...) is set for the run only.
ProgramRun RunGlimmer(const std::string& args, const std::filesystem::path& dir, const std::string& env = "");
// The same for another program of the build tree (glimmer-tool, promo-server).
ProgramRun RunProgram(const std::string& program, const std::string& args, const std::filesystem::path& dir,
                      const std::string& env = "");

// How a program of this build tree (glimmer, glimmer-tool, promo-server) is started: its path, behind the emulator
// that a cross build's programs run under (qemu-aarch64 for ARM64), else alone.
std::vector<std::string> ProgramCommand(const std::string& program);

// The example scripts of the source tree (tests/scripts).
std::filesystem::path ScriptsDir();

std::string ReadFile(const std::filesystem::path& p);

// A fresh folder under the temporary directory, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace glimmer_test
