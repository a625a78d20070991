// Runs every fuzz target of this folder briefly (see platform/testing/FuzzDriver.h).
#include <cstdint>

#include <gtest/gtest.h>

#include "core/GlobalVarContainer.h"
#include "platform/testing/FuzzDriver.h"

extern "C" int CountryAnswer_fuzz_entry(const uint8_t*, size_t);

TEST(Fuzz, CountryAnswer) {
    platform::testing::runFuzzTarget(CountryAnswer_fuzz_entry, {"US", "de", "xx", "zh-c", "<html>error</html>", "İN", "\xC3\xA9s"}, 600,
                                     [] { GlobalVarContainer::ResetForTests(); });
}
