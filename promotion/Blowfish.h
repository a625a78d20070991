#pragma once
#include <optional>
#include <string>

// Protected text: the text framed with its 2-byte big-endian length, padded (PKCS#5), enciphered with Blowfish in
// ECB mode under the Base64 decoding of the key text, and written as one line of Base64. Both operations are
// complete in one call and never throw: every failure gives an absent result.
class Blowfish {
public:
    static std::optional<std::string> encrypt(const std::string& text, const std::string& keyText = "");
    static std::optional<std::string> decrypt(const std::string& text, const std::string& keyText = "");
};
