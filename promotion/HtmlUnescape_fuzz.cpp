// Store links and query texts from a server: never a crash, and always valid UTF-8 out.
#include <cstddef>
#include <cstdint>

#include <glib.h>

#include "promotion/FuzzRuntime.h"
#include "promotion/GlobalAff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = promotion_fuzz::Text(data, size);
    const std::string out = GlobalAff::htmlUnescape(input);
    promotion_fuzz::Check(!input.empty() || out.empty(), "empty text changed");
    promotion_fuzz::Check(g_utf8_validate(out.data(), static_cast<gssize>(out.size()), nullptr), "text is not valid UTF-8");
    return 0;
}
