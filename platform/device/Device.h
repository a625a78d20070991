#pragma once
#include <string>
#include <vector>

#include "platform/display/Rect.h"

namespace platform {

// Facts about the device the app runs on. On the desktop they describe the emulated device screen.
class Device {
public:
    virtual ~Device() = default;
    virtual std::string manufacturer() const = 0;
    virtual double dpi() const = 0;
    virtual int fullScreenWidth() const = 0;
    virtual int fullScreenHeight() const = 0;
    virtual Rect visibleBounds() const = 0;
    // BCP 47 tags, most preferred first ("de-DE", "en-US").
    virtual std::vector<std::string> preferredLanguages() const = 0;
    // The device locale (for upper-casing rules), e.g. "de_DE".
    virtual std::string localeName() const = 0;
    // Opens an http, https or store address in the browser; refuses anything else. Never through a shell.
    virtual bool openAddress(const std::string& url) = 0;
};

// The device of both backends, configured from the command line.
class ConfiguredDevice : public Device {
public:
    struct Config {
        int width = 1080, height = 1920;
        double dpi = 480;
        std::string manufacturer = "Glimmer Linux";
        std::vector<std::string> languages; // empty: taken from the environment
        bool recordOnly = false;           // headless: remember opened addresses, start nothing
    };
    explicit ConfiguredDevice(Config c);

    std::string manufacturer() const override { return config_.manufacturer; }
    double dpi() const override { return config_.dpi; }
    int fullScreenWidth() const override { return config_.width; }
    int fullScreenHeight() const override { return config_.height; }
    Rect visibleBounds() const override { return Rect{0, 0, double(config_.width), double(config_.height)}; }
    std::vector<std::string> preferredLanguages() const override;
    std::string localeName() const override;
    bool openAddress(const std::string& url) override;

    const std::vector<std::string>& openedAddresses() const { return opened_; }
    void setLanguages(std::vector<std::string> l) { config_.languages = std::move(l); }

    // Languages from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), as BCP 47 tags.
    static std::vector<std::string> environmentLanguages();
    static bool isOpenableAddress(const std::string& url);
    // What the desktop's opener is given for an address: store addresses become the store's web page; empty
    // when there is none.
    static std::string desktopAddressFor(const std::string& url);

private:
    Config config_;
    std::vector<std::string> opened_;
};

// The installed runtime's device. Defined by the runtime's assembly (Runtime.cpp); aborts when no runtime is installed.
Device& appDevice();

} // namespace platform
