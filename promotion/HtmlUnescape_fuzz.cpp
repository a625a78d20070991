// Store links and query texts from a server.
#include <cstddef>
#include <cstdint>

#include "promotion/FuzzRuntime.h"
#include "promotion/GlobalAff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = promotion_fuzz::Text(data, size);
    const std::string out = GlobalAff::htmlUnescape(input);
    promotion_fuzz::Check(!input.empty() || out.empty(), "empty text changed");
    return 0;
}
