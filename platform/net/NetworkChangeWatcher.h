#pragma once
#include <functional>
#include <memory>
#include <thread>

namespace platform {

// Tells the app when the machine's network changes (a link or an address comes or goes), from the kernel's
// netlink route messages on Linux. A worker thread waits for them and posts one notice per burst to the loop;
// `onChange` runs on the loop thread. Where netlink is not available the watcher stays silent.
class NetworkChangeWatcher {
public:
    explicit NetworkChangeWatcher(std::function<void()> onChange);
    // Watches `source` instead of netlink: any readable socket whose messages mark a change (tests feed one end
    // of a socket pair). The watcher owns it and closes it.
    NetworkChangeWatcher(std::function<void()> onChange, int source);
    ~NetworkChangeWatcher();
    NetworkChangeWatcher(const NetworkChangeWatcher&) = delete;
    NetworkChangeWatcher& operator=(const NetworkChangeWatcher&) = delete;

    bool watching() const { return socket_ >= 0; }

private:
    struct Target {
        std::function<void()> onChange;
    };
    void watch(int source);
    void run();
    std::shared_ptr<Target> target_;
    int socket_ = -1;
    int wake_ = -1; // eventfd that ends the worker's wait
    std::thread worker_;
};

} // namespace platform
