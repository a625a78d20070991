#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace glimmer_test {

// The country service and the connectivity test's address on a loopback port, counting the country requests and
// every connection made to it.
// Plain sockets: one request per connection, answered and closed, is all the app's loader needs here.
class CountryServer {
public:
    explicit CountryServer(std::string answer);
    ~CountryServer();
    CountryServer(const CountryServer&) = delete;
    CountryServer& operator=(const CountryServer&) = delete;
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::atomic<int> countryRequests{0};
    std::atomic<int> connections{0};

private:
    void serve();
    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace glimmer_test
