// The kept picture's reader: whatever the bytes, it never crashes, and what it takes is within bounds and comes back
// the same through the writer. About half of the inputs (by their last byte) get a fresh header (length and
// checksum of what follows), so that the payload's own checks are reached and not only the checksum's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "drawing/KeptPicture.h"
#include "platform/testing/FuzzSupport.h"

using platform::testing::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // The header keeps the version it names, so that both readers are reached.
    if (size > 16 && (data[size - 1] & 1))
        bytes = KeptPicture::Sealed(std::span<const uint8_t>(data + 16, size - 16), data[4] == 1 ? 1 : KeptPicture::kVersion);
    const auto kept = KeptPicture::Decode(bytes);
    if (!kept) return 0;
    fuzzCheck(kept->brush >= 1 && kept->brush <= 16, "brush look out of bounds");
    for (const auto& e : kept->elements) {
        fuzzCheck(e.brush >= 1 && e.brush <= 16 && e.frame < 32, "element out of bounds");
        fuzzCheck(std::isfinite(e.x) && std::isfinite(e.y), "element place is not a number");
    }
    for (const auto& f : kept->fills) fuzzCheck(std::isfinite(f.x) && std::isfinite(f.y), "fill place is not a number");
    const auto again = KeptPicture::Decode(KeptPicture::Encode(*kept));
    fuzzCheck(again.has_value(), "a picture read does not read back once written");
    fuzzCheck(again->SameAs(*kept), "a picture read changes once written");
    return 0;
}
