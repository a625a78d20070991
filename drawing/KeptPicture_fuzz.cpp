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
    if (size > 16 && (data[size - 1] & 1)) bytes = KeptPicture::Sealed(std::span<const uint8_t>(data + 16, size - 16));
    const auto kept = KeptPicture::Decode(bytes);
    if (!kept) return 0;
    fuzzCheck(kept->brush >= 1 && kept->brush <= 16, "brush look out of bounds");
    for (const auto& e : kept->elements) {
        fuzzCheck(e.brush >= 1 && e.brush <= 16 && e.frame < 32, "element out of bounds");
        fuzzCheck(std::isfinite(e.x) && std::isfinite(e.y), "element place is not a number");
    }
    const auto again = KeptPicture::Decode(kept->Encode());
    fuzzCheck(again.has_value(), "a picture read does not read back once written");
    fuzzCheck(again->elements == kept->elements && again->page == kept->page && again->color == kept->color,
              "a picture read changes once written");
    fuzzCheck(!kept->fills == !again->fills, "fills lost in writing");
    if (kept->fills) {
        const auto& a = *kept->fills;
        const auto& b = *again->fills;
        fuzzCheck(a.width() == b.width() && a.height() == b.height(), "fills change size in writing");
        for (int y = 0; y < a.height(); ++y)
            fuzzCheck(std::memcmp(a.data() + y * (a.stride() / 4), b.data() + y * (b.stride() / 4), size_t(a.width()) * 4) == 0,
                      "fills change in writing");
    }
    return 0;
}
