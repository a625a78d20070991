/*
 * Turns messages arriving on a socket into change notices on the app's loop. Both constructors
 * hand their socket to watch(), which adds an eventfd for waking and starts the worker in run().
 * The worker waits on both descriptors, empties the socket, gathers the burst and posts one task.
 * The destructor wakes and joins the worker before it closes the descriptors.
 */
#include "platform/net/NetworkChangeWatcher.h"

#include "platform/loop/Loop.h"

#ifdef __linux__
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// A change arrives as a burst of messages (link, addresses, routes); they are gathered for this long into one notice.
constexpr int BurstMs = 300;
} // namespace

NetworkChangeWatcher::NetworkChangeWatcher(std::function<void()> onChange)
    : target_(std::make_shared<Target>(Target{std::move(onChange)})) {
#ifdef __linux__
    const int s = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    // Any failure here leaves socket_ at -1 with no worker started, so watching() returns false.
    if (s < 0) return;
    sockaddr_nl addr{};
    addr.nl_family = AF_NETLINK;
    addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(s);
        return;
    }
    watch(s);
#endif
}

NetworkChangeWatcher::NetworkChangeWatcher(std::function<void()> onChange, int source)
    : target_(std::make_shared<Target>(Target{std::move(onChange)})) {
    if (source < 0) return;
#ifdef __linux__
    // The worker drains without blocking.
    ::fcntl(source, F_SETFL, ::fcntl(source, F_GETFL) | O_NONBLOCK);
    watch(source);
#endif
}

void NetworkChangeWatcher::watch(int source) {
#ifdef __linux__
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without the eventfd a waiting worker could never be told to end, so none is started.
    if (wake_ < 0) {
        ::close(source);
        return;
    }
    socket_ = source;
    worker_ = std::thread([this] { run(); });
#else
    (void)source;
#endif
}

NetworkChangeWatcher::~NetworkChangeWatcher() {
#ifdef __linux__
    if (worker_.joinable()) {
        // Makes the eventfd readable, which ends either poll() in run().
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        worker_.join();
    }
    if (socket_ >= 0) ::close(socket_);
    if (wake_ >= 0) ::close(wake_);
#endif
    // Notices already posted find no target.
    target_.reset();
}

void NetworkChangeWatcher::run() {
#ifdef __linux__
    std::weak_ptr<Target> target = target_;
    Loop& loop = appLoop();
    alignas(nlmsghdr) char buf[8192];
    auto drain = [&] {
        bool any = false;
        while (::recv(socket_, buf, sizeof buf, 0) > 0) any = true;
        return any;
    };
    for (;;) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (!drain()) continue;
        // Gather the rest of the burst, unless the watcher is ending.
        for (;;) {
            // The wait starts anew after each message, so a burst ends with 300 ms of quiet:
            // messages at 0, 200 and 400 ms give one notice at about 700 ms.
            const int r = ::poll(fds, 2, BurstMs);
            if (r > 0 && fds[1].revents) return;
            if (r <= 0 || !drain()) break;
        }
        // The task holds a weak reference, so a watcher destroyed meanwhile is not called. The
        // lock keeps the callback alive while it runs.
        loop.post([target] {
            if (auto t = target.lock(); t && t->onChange) t->onChange();
        });
    }
#endif
}

} // namespace platform
