/*
 * Tries the candidate folders in order and returns the first that fits; the last one, under the
 * current folder, is returned without checking that it exists.
 */
#include "platform/storage/AppDir.h"

#include <cstdlib>
#include <unistd.h>

namespace platform {

std::filesystem::path findAppDir() {
    namespace fs = std::filesystem;
    // A variable set to empty text counts as unset.
    if (const char* d = std::getenv("GLIMMER_APP_DIR"); d && *d) return d;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = exe.parent_path();
        if (fs::is_directory(dir / "appdir" / "graphics", ec)) return dir / "appdir";
        // Installed: the app in PREFIX/bin, the maintainer tool in PREFIX/libexec/glimmer.
        for (const fs::path& up : {fs::path(".."), fs::path("..") / ".."}) {
            // A program in /usr/bin gives /usr/bin/../share/glimmer, shortened to
            // /usr/share/glimmer.
            if (fs::is_directory(dir / up / "share" / "glimmer", ec)) return fs::weakly_canonical(dir / up / "share" / "glimmer", ec);
        }
    }
    return fs::current_path(ec) / "appdir";
}

} // namespace platform
