// Runs every fuzz target of this folder briefly (see platform/testing/FuzzDriver.h).
#include <cstdint>

#include <gtest/gtest.h>

#include "core/GlobalVarContainer.h"
#include "platform/testing/FuzzDriver.h"

extern "C" int CountryFile_fuzz_entry(const uint8_t*, size_t);

TEST(Fuzz, CountryFile) {
    // Holds 401 codes after the separator, "de" and q0 to q399, more than the 264 languages the
    // target's own check allows, so it exercises the limit on reading.
    std::string longList = "zz|de";
    for (int i = 0; i < 400; ++i) longList += ",q" + std::to_string(i);
    platform::testing::runFuzzTarget(CountryFile_fuzz_entry, {"us|en,es", "il|iw,en,ar,ru", "|", "de", "xx|he,,fr,", longList}, 300,
                                     [] { GlobalVarContainer::ResetForTests(); });
}
