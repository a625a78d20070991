// JSON text of any bytes (names and values from state files): always valid UTF-8 and one well-formed string, and
// text that was valid UTF-8 reads back unchanged.
#include <cstddef>
#include <cstdint>

#include <glib.h>

#include "platform/json/Json.h"
#include "platform/testing/FuzzSupport.h"

using platform::testing::fuzzCheck;

namespace {

// Reads back a string literal as quote() writes it; false when it is not one.
bool unquote(const std::string& q, std::string& out) {
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
    for (size_t i = 1; i + 1 < q.size(); ++i) {
        const unsigned char c = q[i];
        if (c == '"' || c < 0x20) return false;
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (i + 2 >= q.size()) return false; // a backslash just before the closing quote
        switch (q[++i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            if (i + 5 >= q.size() || q.compare(i + 1, 2, "00") != 0) return false;
            out += static_cast<char>(std::stoi(q.substr(i + 3, 2), nullptr, 16));
            i += 4;
            break;
        }
        default: return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = platform::testing::fuzzText(data, size);
    const std::string q = platform::json::quote(text);
    fuzzCheck(g_utf8_validate(q.data(), static_cast<gssize>(q.size()), nullptr), "output is not valid UTF-8");
    std::string back;
    fuzzCheck(unquote(q, back), "output is not one JSON string");
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) fuzzCheck(back == text, "valid text changed");
    const std::string obj = platform::json::Object().str(text, text).text();
    fuzzCheck(obj == "{" + q + ":" + q + "}", "object text");
    return 0;
}
