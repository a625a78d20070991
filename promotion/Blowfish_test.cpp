/*
 * Checks Blowfish::encrypt and decrypt as a pair and layer by layer. Helpers call Crypto++
 * directly to undo or rebuild single layers: Base64, the raw ECB cipher, and the length frame with
 * its padding. A change made alike to both operations would survive a round trip, so results are
 * also held against these helpers and one fixed ciphertext. The same helpers build damaged inputs
 * that pass the outer layers and fail at a chosen inner one.
 */
#include "promotion/Blowfish.h"

#include <cryptopp/base64.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <gtest/gtest.h>

namespace {

const std::string kKey = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";

std::string b64decode(const std::string& s) {
    std::string out;
    CryptoPP::StringSource(s, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

std::string b64encode(const std::string& s) {
    std::string out;
    CryptoPP::StringSource(s, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

// Raw ECB without padding, to look at the layers independently of Blowfish::decrypt.
std::string rawCipher(const std::string& data, bool encipher, const std::string& keyText = kKey) {
    const std::string key = b64decode(keyText);
    std::string out;
    // The two modes are different types, hence the generic lambda. Without padding the data must
    // be whole 8-byte blocks, or the filter throws.
    auto run = [&](auto& mode) {
        CryptoPP::StringSource(data, true,
                               new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::StringSink(out),
                                                                        CryptoPP::BlockPaddingSchemeDef::NO_PADDING));
    };
    if (encipher) {
        CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Encryption e(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
        run(e);
    } else {
        CryptoPP::ECB_Mode<CryptoPP::Blowfish>::Decryption d(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
        run(d);
    }
    return out;
}

std::string framedAndPadded(const std::string& text) {
    std::string f;
    f.push_back(static_cast<char>(text.size() >> 8));
    f.push_back(static_cast<char>(text.size() & 0xFF));
    f += text;
    // p runs from 1 to 8: the empty text has a 2-byte frame and gets 6, while a 6-byte text fills
    // the block and gets 8 more.
    const size_t p = 8 - f.size() % 8;
    f.append(p, static_cast<char>(p));
    return f;
}

// 63 characters of 6 bits are 378 bits, which is 47 whole bytes with 2 bits left over; Blowfish
// takes keys of 4 to 56 bytes.
TEST(Blowfish, KeyTextDecodesTo47Bytes) { EXPECT_EQ(b64decode(kKey).size(), 47u); }

TEST(Blowfish, KnownAnswerForTheEmptyText) {
    auto enc = Blowfish::encrypt("", kKey);
    ASSERT_TRUE(enc);
    EXPECT_EQ(*enc, "ZNau3e7hjXg=");
    EXPECT_EQ(Blowfish::decrypt(*enc, kKey), std::optional<std::string>(""));
}

TEST(Blowfish, LayersAreFramePaddingEcbAndOneLineOfBase64) {
    const std::string big(1000, 'q');
    struct Case {
        std::string text;
        size_t cipherBytes;
    };
    // cipherBytes is the text plus 2, taken up to the next multiple of 8 above it: 17 + 2 = 19
    // gives 24, and 1000 + 2 = 1002 gives 1008.
    const std::vector<Case> cases = {
        {"", 8},                             // 2-byte zero length and six bytes of 6
        {"abcdef", 16},                      // fills the first block; a whole block of 8s follows
        {"h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", 24}, // N counts bytes: 17 bytes for 14 characters
        {big, 1008},
    };
    for (const auto& c : cases) {
        auto enc = Blowfish::encrypt(c.text, kKey);
        ASSERT_TRUE(enc) << c.text.size();
        EXPECT_EQ(enc->find_first_of("\r\n"), std::string::npos);
        const std::string cipher = b64decode(*enc);
        EXPECT_EQ(cipher.size(), c.cipherBytes);
        // Encoding the bytes again must give the same text; decoding alone would not show a stray
        // character, since the library's decoder skips it.
        EXPECT_EQ(b64encode(cipher), *enc) << "standard alphabet with = padding";
        EXPECT_EQ(rawCipher(cipher, false), framedAndPadded(c.text));
        EXPECT_EQ(Blowfish::decrypt(*enc, kKey), c.text);
    }
}

TEST(Blowfish, LongestFramableText) {
    const std::string max(65535, 'x');
    auto enc = Blowfish::encrypt(max, kKey);
    ASSERT_TRUE(enc);
    EXPECT_EQ(Blowfish::decrypt(*enc, kKey), max);
    // 65535 is the most two length bytes can hold; one byte more is refused, not wrapped to a
    // length of 0.
    EXPECT_FALSE(Blowfish::encrypt(std::string(65536, 'x'), kKey));
}

TEST(Blowfish, EqualBlocksEncipherEqually) {
    // Framed: 00 16 + 6 bytes | ABCDEFGH | ABCDEFGH | padding.
    auto enc = Blowfish::encrypt("123456ABCDEFGHABCDEFGH", kKey);
    ASSERT_TRUE(enc);
    const std::string cipher = b64decode(*enc);
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(cipher.substr(8, 8), cipher.substr(16, 8));
    EXPECT_NE(cipher.substr(0, 8), cipher.substr(8, 8));
}

TEST(Blowfish, EncipheringIsRepeatableAndKeyed) {
    EXPECT_EQ(Blowfish::encrypt("<main/>", kKey), Blowfish::encrypt("<main/>", kKey));
    // The second key text is also 63 characters long and usable; an absent result would count as
    // different too and prove nothing.
    EXPECT_NE(Blowfish::encrypt("<main/>", kKey), Blowfish::encrypt("<main/>", "zyxwvutsrqponmlkjihgfedcba9876543210zyxwvutsrqponmlkjihgfedcba9"));
}

TEST(Blowfish, MalformedProtectedTextGivesNothing) {
    const std::string cipher8 = rawCipher(framedAndPadded(""), true);
    // After the empty text come broken Base64 forms, then wrong block sizes; the last five pass
    // both and fail at the padding or the frame. In "length beyond data" two padding bytes come
    // off and 4 text bytes remain against a claimed 16. The explicit length 8 keeps the strings
    // from ending at their zero bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"plain xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><main><Settings Num=\"0001\"/></main>"},
        {"root only", "<main></main>"},
        {"no padding", "ZNau3e7hjXg"},
        {"inner space", "ZNau 3e7hjXg="},
        {"line end", "ZNau3e7hjXg=\n"},
        {"three =", "ZNau3e7hj==="},
        {"= inside", "ZN=u3e7hjXg="},
        {"odd alphabet", "ZNau3e7h-Xg="},
        {"not a block", b64encode("abcd")},
        {"not whole blocks", b64encode(cipher8 + "abc")},
        {"padding 0", b64encode(rawCipher(std::string("\0\0abcde\0", 8), true))},
        {"padding 9", b64encode(rawCipher(std::string("\0\0abcde\x09", 8), true))},
        {"padding uneven", b64encode(rawCipher(std::string("\0\0abc\x02\x03\x03", 8), true))},
        {"length beyond data", b64encode(rawCipher(std::string("\0\x10" "abcd\x02\x02", 8), true))},
        {"one byte left", b64encode(rawCipher(std::string("\x01\x07\x07\x07\x07\x07\x07\x07", 8), true))},
    };
    for (const auto& [name, text] : cases) {
        EXPECT_FALSE(Blowfish::decrypt(text, kKey)) << name;
    }
}

TEST(Blowfish, BytesAfterTheFramedTextAreIgnored) {
    // Three padding bytes come off, leaving 5; the length 1 then picks out x, and yz is dropped.
    const std::string framed = std::string("\0\x01xyz\x03\x03\x03", 8);
    EXPECT_EQ(Blowfish::decrypt(b64encode(rawCipher(framed, true)), kKey), std::optional<std::string>("x"));
}

TEST(Blowfish, WrongKeyNeverGivesTheText) {
    const std::string other = "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopq";
    int absent = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string text = "<?xml version=\"1.0\"?><main n=\"" + std::to_string(i) + "\"/>";
        auto enc = Blowfish::encrypt(text, kKey);
        ASSERT_TRUE(enc);
        auto dec = Blowfish::decrypt(*enc, other);
        if (!dec) ++absent;
        else EXPECT_NE(dec->rfind("<?xm", 0), 0u);
    }
    // A wrong key usually leaves bytes that fail the padding check, and a chance pass must still
    // begin with a length that fits. The bound leaves room for such passes.
    EXPECT_GT(absent, 250);
}

TEST(Blowfish, UnusableKeyTextGivesNothing) {
    // Empty, 3 bytes, 60 bytes (over Blowfish's 56), and a text that is not Base64.
    for (const std::string& key : {std::string(), std::string("abcd"), std::string(80, 'a'), std::string("abc$defg")}) {
        EXPECT_FALSE(Blowfish::encrypt("text", key)) << key;
        EXPECT_FALSE(Blowfish::decrypt("ZNau3e7hjXg=", key)) << key;
    }
    EXPECT_FALSE(Blowfish::encrypt("text"));
}

} // namespace
