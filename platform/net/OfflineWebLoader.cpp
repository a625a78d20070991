/*
 * Answers every GET with an absent body from a posted loop task, and percent-encodes query values
 * byte by byte.
 */
#include "platform/net/OfflineWebLoader.h"

#include "platform/loop/Loop.h"

namespace platform {

void OfflineWebLoader::get(const std::string&, Done done) {
    appLoop().post([done = std::move(done)] { done(std::nullopt); });
}

std::string urlEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so a byte above 0x7F keeps both table indexes within 0 to 15: 0xC3 gives 12 and 3,
    // hence %C3.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace platform
