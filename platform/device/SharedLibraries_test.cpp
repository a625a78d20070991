/*
 * Checks against the system's C library that opening and binding work, and that failures name what
 * is missing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/device/SharedLibraries.h"

using platform::SharedLibraries;

TEST(SharedLibraries, OpensLibrariesAndFindsTheirFunctionsOrSaysWhatIsMissing) {
    std::string error;
    // The first library opens, so this shows that one failure later in the list fails the whole
    // call.
    EXPECT_EQ(SharedLibraries::open({"libc.so.6", "libglimmer-none.so.1"}, error), nullptr);
    EXPECT_NE(error.find("libglimmer-none.so.1"), std::string::npos) << error;

    auto libs = SharedLibraries::open({"libc.so.6"}, error);
    ASSERT_NE(libs, nullptr) << error;
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(libs->bind(length, "strlen", error));
    EXPECT_EQ(length("glimmer"), 7u);
    int (*none)() = nullptr;
    EXPECT_FALSE(libs->bind(none, "glimmer_no_such_function", error));
    // bind() overwrites the pointer even when it fails.
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(error.find("glimmer_no_such_function"), std::string::npos) << error;
}
