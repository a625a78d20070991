#pragma once
#include <filesystem>

namespace platform {

// The application directory (assets, graphics, fonts, seed promotion folder): GLIMMER_APP_DIR when set, else
// "appdir" beside the executable (the build tree), else ../share/glimmer from the executable (installed in bin), or
// ../../share/glimmer (installed in libexec/glimmer).
std::filesystem::path findAppDir();

} // namespace platform
