/*
 * Runs programs of the build through the shell and hands back their exit status and output. The
 * command line joins optional environment settings, the program's command words and the caller's
 * arguments, and sends both output streams to files that are read back once the program has ended.
 * Programs are found from the running test's own executable, so the current directory does not
 * matter.
 */
#include "tests/support/ProgramRun.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace glimmer_test {

ProgramRun RunGlimmer(const std::string& args, const fs::path& dir, const std::string& env) { return RunProgram("glimmer", args, dir, env); }

std::vector<std::string> ProgramCommand(const std::string& program) {
    // The programs sit at the top of the build tree, one folder above the test program.
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / program;
    std::vector<std::string> cmd;
    // Splitting at whitespace lets the setting hold an emulator with options; without words the
    // path stands alone.
    std::istringstream emulator(GLIMMER_EMULATOR);
    for (std::string word; emulator >> word;) cmd.push_back(word);
    cmd.push_back(bin.string());
    return cmd;
}

ProgramRun RunProgram(const std::string& program, const std::string& args, const fs::path& dir, const std::string& env) {
    std::string cmd = env.empty() ? "" : "env " + env + " ";
    for (const auto& part : ProgramCommand(program)) cmd += part + " ";
    cmd += args + " > " + (dir / "out").string() + " 2> " + (dir / "err").string();
    // The shell opens the redirected files before starting the program, so the folder must exist
    // by now.
    fs::create_directories(dir);
    ProgramRun r;
    const int rc = std::system(cmd.c_str());
    // -1 marks a run without a normal exit.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = ReadFile(dir / "out");
    r.err = ReadFile(dir / "err");
    return r;
}

fs::path ScriptsDir() { return fs::path(GLIMMER_SOURCE_DIR) / "tests" / "scripts"; }

std::string ReadFile(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    path_ = fs::temp_directory_path() / (prefix + "-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace glimmer_test
