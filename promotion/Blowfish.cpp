#include "promotion/Blowfish.h"

#include <cryptopp/base64.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

namespace {

constexpr size_t kMaxFramedText = 65535;

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The library's decoder skips characters outside the alphabet; protected text must be exact Base64, so the form is
// checked first. `padded`: the length is a multiple of 4 with at most two "=" at the end (stored form). Otherwise
// the "=" may be left out, as in the key text.
std::optional<std::string> decodeBase64(const std::string& text, bool padded) {
    size_t body = text.size();
    while (body > 0 && text[body - 1] == '=') --body;
    const size_t pads = text.size() - body;
    if (pads > 2) return std::nullopt;
    if (padded && text.size() % 4 != 0) return std::nullopt;
    if (!padded && pads > 0 && text.size() % 4 != 0) return std::nullopt;
    if (body % 4 == 1) return std::nullopt;
    for (size_t i = 0; i < body; ++i) {
        if (!isBase64Char(text[i])) return std::nullopt;
    }
    std::string out;
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(text.data()), body, true,
                           new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

CryptoPP::SecByteBlock cipherKey(const std::string& keyText) {
    auto raw = decodeBase64(keyText, false);
    if (!raw || raw->size() < CryptoPP::Blowfish::MIN_KEYLENGTH || raw->size() > CryptoPP::Blowfish::MAX_KEYLENGTH) {
        throw CryptoPP::InvalidKeyLength("Blowfish", raw ? raw->size() : 0);
    }
    return CryptoPP::SecByteBlock(reinterpret_cast<const CryptoPP::byte*>(raw->data()), raw->size());
}

} // namespace

std::optional<std::string> Blowfish::encrypt(const std::string& text, const std::string& keyText) {
    if (text.size() > kMaxFramedText) return std::nullopt;
    try {
        std::string framed;
        framed.reserve(text.size() + 2);
        framed.push_back(static_cast<char>((text.size() >> 8) & 0xFF));
        framed.push_back(static_cast<char>(text.size() & 0xFF));
        framed += text;

        // A fresh key schedule for every call; the cipher state goes with this scope.
        const auto key = cipherKey(keyText);
        CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Encryption cipher(key, key.size());
        std::string out;
        CryptoPP::StringSource(framed, true,
                               new CryptoPP::StreamTransformationFilter(
                                   cipher, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false),
                                   CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> Blowfish::decrypt(const std::string& text, const std::string& keyText) {
    try {
        auto bytes = decodeBase64(text, true);
        if (!bytes || bytes->empty() || bytes->size() % CryptoPP::Blowfish::BLOCKSIZE != 0) return std::nullopt;

        const auto key = cipherKey(keyText);
        CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Decryption cipher(key, key.size());
        std::string plain;
        // The filter checks and strips the padding; a padding that does not follow PKCS#5 throws.
        CryptoPP::StringSource(*bytes, true,
                               new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::StringSink(plain),
                                                                        CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
        if (plain.size() < 2) return std::nullopt;
        const size_t n = (static_cast<size_t>(static_cast<unsigned char>(plain[0])) << 8) | static_cast<unsigned char>(plain[1]);
        if (n > plain.size() - 2) return std::nullopt;
        return plain.substr(2, n);
    } catch (...) {
        return std::nullopt;
    }
}
