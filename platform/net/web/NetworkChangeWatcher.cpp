// No netlink in the browser: the watcher stays silent, as it does natively where netlink is not available.
#include "platform/net/NetworkChangeWatcher.h"

#include <unistd.h>

namespace platform {

NetworkChangeWatcher::NetworkChangeWatcher(std::function<void()> onChange)
    : target_(std::make_shared<Target>(Target{std::move(onChange)})) {}

NetworkChangeWatcher::NetworkChangeWatcher(std::function<void()> onChange, int source)
    : target_(std::make_shared<Target>(Target{std::move(onChange)})) {
    // The watcher owns the source it was given, even unwatched.
    if (source >= 0) close(source);
}

NetworkChangeWatcher::~NetworkChangeWatcher() = default;

void NetworkChangeWatcher::watch(int) {}

void NetworkChangeWatcher::run() {}

} // namespace platform
