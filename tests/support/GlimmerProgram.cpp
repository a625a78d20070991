/*
 * Runs the glimmer program through the system shell and collects its exit status and output. Both
 * streams go to files in the given folder, which are read back once the program has ended.
 */
#include "tests/support/GlimmerProgram.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace glimmer_test {

namespace {
std::string readAll(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}
} // namespace

fs::path GlimmerBinary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "glimmer"; }

fs::path ScriptsDir() { return fs::path(__FILE__).parent_path().parent_path() / "scripts"; }

GlimmerRun RunGlimmer(const std::string& args, const fs::path& dir) {
    fs::create_directories(dir);
    const std::string cmd = GlimmerBinary().string() + " " + args + " > " + (dir / "out").string() + " 2> " +
                            (dir / "err").string();
    GlimmerRun r;
    const int rc = std::system(cmd.c_str());
    // An end by a signal has no exit code and is reported as -1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = readAll(dir / "out");
    r.err = readAll(dir / "err");
    return r;
}

} // namespace glimmer_test
