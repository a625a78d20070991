#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Probes whether one address answers: one request through the runtime's web loader (whose short timeouts apply,
// and which headless runs switch with the script's network command), one report on the loop thread. A stopped or
// destroyed monitor never reports.
class NetworkMonitor {
public:
    using Report = std::function<void(bool answered)>;
    explicit NetworkMonitor(std::string address);
    ~NetworkMonitor();
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    // Starts the probe; a monitor probes once, so later calls do nothing.
    void start(Report report);
    void stop();

    const std::string& address() const { return address_; }
    bool running() const;

private:
    struct Pending {
        Report report;
    };
    std::string address_;
    std::shared_ptr<Pending> pending_;
    bool started_ = false;
};

} // namespace platform
