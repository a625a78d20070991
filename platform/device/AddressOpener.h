#pragma once
#include <string>

namespace platform {

// Hands an address that ConfiguredDevice has checked and translated to the system's opener (a browser, a store);
// false when it could not be started. It returns at once: the opener runs beside the app.
bool openWithSystem(const std::string& target);

} // namespace platform
