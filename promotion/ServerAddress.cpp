/*
 * Percent-encodes text for the promotion server's addresses and joins the encoded values into the
 * common query string. One encoder works byte by byte for query values and path lines alike; a
 * flag adds the question mark for paths.
 */
#include "promotion/ServerAddress.h"

namespace server_address {

namespace {

std::string encode(std::string_view text, bool inPath) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where plain char is signed, a byte such as 0xC3 would be negative and index before the
        // start of hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool structural = c == '&' || c == '#' || c == '%' || c == '+' || c == ' ' || (inPath && c == '?');
        if (structural || c < 0x20 || c >= 0x7F) {
            // The high four bits give the first digit and the low four the second: "&" is 0x26 and
            // becomes %26.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

std::string QueryValue(std::string_view value) { return encode(value, false); }

std::string PathLine(std::string_view line) { return encode(line, true); }

std::string BasicParameters(const std::string& country, const std::string& language, const std::string& channel,
                            const std::string& appID, const std::string& keywords, const std::string& protocolVersion) {
    return "post_country=" + QueryValue(country) + "&post_lang=" + QueryValue(language) + "&post_inner=" + QueryValue(channel) +
           "&post_appNum=" + QueryValue(appID) + "&post_keyword=" + QueryValue(keywords) +
           "&post_version=" + QueryValue(protocolVersion);
}

} // namespace server_address
