/*
 * Checks the address rules of ConfiguredDevice without starting a program: a table runs through
 * the two static functions, then a device that only records is asked to open one accepted and one
 * refused address.
 */
#include <gtest/gtest.h>

#include "platform/device/Device.h"

using platform::ConfiguredDevice;

TEST(DeviceOpener, OnlyWebAndStoreAddressesOpenAndStoreOnesBecomeWebPagesOnTheDesktop) {
    struct Case {
        const char* url;
        bool openable;
        const char* desktop;
    } cases[] = {
        {"https://example.org/app?x=1", true, "https://example.org/app?x=1"},
        {"http://example.org/", true, "http://example.org/"},
        {"market://details?id=com.example.app&hl=de", true, "https://play.google.com/store/apps/details?id=com.example.app&hl=de"},
        {"market://search?q=pub:Example", true, "https://play.google.com/store/search?q=pub:Example"},
        {"market://somethingelse", true, ""},
        {"file:///etc/passwd", false, nullptr},
        {"javascript:alert(1)", false, nullptr},
        {"https://example.org/a b", false, nullptr},
        {"https://example.org/\n--help", false, nullptr},
        {"-https://example.org", false, nullptr},
        {"", false, nullptr},
    };
    // A store address with no web page is still openable and maps to an empty string, while
    // nullptr marks refused addresses, whose desktop form is not checked.
    for (const auto& c : cases) {
        EXPECT_EQ(ConfiguredDevice::isOpenableAddress(c.url), c.openable) << c.url;
        if (c.desktop) {
            EXPECT_EQ(ConfiguredDevice::desktopAddressFor(c.url), c.desktop) << c.url;
        }
    }
    // Headless devices record what they were asked to open and start nothing.
    ConfiguredDevice::Config config;
    // Must be set before the device is built, which takes its own copy of the configuration.
    config.recordOnly = true;
    ConfiguredDevice device(config);
    EXPECT_TRUE(device.openAddress("https://example.org/x"));
    EXPECT_FALSE(device.openAddress("ftp://example.org/x"));
    // The refused ftp address must leave no entry, since the check comes before the recording.
    EXPECT_EQ(device.openedAddresses(), std::vector<std::string>{"https://example.org/x"});
}
