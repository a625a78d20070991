/*
 * Answers HTTP requests from a background thread while the test runs. The constructor opens the
 * listening socket before it starts the thread, and the thread serves one connection at a time
 * until the destructor raises the stop flag. The counters and that flag are atomic because both
 * threads use them.
 */
#include "tests/support/CountryServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace glimmer_test {

CountryServer::CountryServer(std::string answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port was left at zero, so the system picks a free one and getsockname() reads it back.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        ADD_FAILURE() << "no loopback port";
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

CountryServer::~CountryServer() {
    stop_ = true;
    // The thread must end before its socket is closed.
    thread_.join();
    ::close(fd_);
}

void CountryServer::serve() {
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // Wakes every 50 ms to look at the stop flag.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        ++connections;
        // A silent client would otherwise block the thread, and with it the destructor.
        const timeval limit{2, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        std::string body = "ok";
        // The trailing space makes the path match exactly.
        if (request.rfind("GET /NewGeo/country.php ", 0) == 0) {
            ++countryRequests;
            body = answer_;
        }
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ::send(c, response.data(), response.size(), MSG_NOSIGNAL);
        ::close(c);
    }
}

} // namespace glimmer_test
