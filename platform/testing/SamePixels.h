#pragma once
#include <cstring>

#include "platform/raster/Picture.h"

namespace platform::testing {

// Whether two pictures hold the same pixels, byte for byte.
inline bool samePixels(const Picture& a, const Picture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    a.flush();
    b.flush();
    return std::memcmp(a.data(), b.data(), static_cast<size_t>(a.stride()) * a.height()) == 0;
}

} // namespace platform::testing
