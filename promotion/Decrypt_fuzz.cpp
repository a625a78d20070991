// Protected text from storage: decoding never throws, and whatever decodes encodes back to itself.
#include <cstddef>
#include <cstdint>

#include "promotion/Blowfish.h"
#include "promotion/FuzzRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string key = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0";
    const std::string input = promotion_fuzz::Text(data, size);
    if (auto plain = Blowfish::decrypt(input, key)) {
        auto again = Blowfish::encrypt(*plain, key);
        promotion_fuzz::Check(again && Blowfish::decrypt(*again, key) == *plain, "decoded text does not round-trip");
    }
    // The input as a text to protect.
    auto enc = Blowfish::encrypt(input, key);
    promotion_fuzz::Check(enc.has_value() == (input.size() <= 65535), "encrypt refused a framable text");
    if (enc) promotion_fuzz::Check(Blowfish::decrypt(*enc, key) == input, "protected text does not round-trip");
    // The input as a key text.
    (void)Blowfish::decrypt("ZNau3e7hjXg=", input);
    return 0;
}
