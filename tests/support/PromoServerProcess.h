#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace glimmer_test {

// The promotion server program (tools/promo-server) running on a free loopback port for one test, serving a
// folder (the committed sample tree unless told otherwise) with the given fault rules. Stopped on destruction.
class PromoServerProcess {
public:
    explicit PromoServerProcess(std::vector<std::string> faults = {}, std::filesystem::path root = SampleTree());
    ~PromoServerProcess();
    PromoServerProcess(const PromoServerProcess&) = delete;
    PromoServerProcess& operator=(const PromoServerProcess&) = delete;

    bool running() const { return port_ > 0; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string serverPath() const { return base() + "/apps/promotionNew"; }

    // One served request from the server's log.
    struct Entry {
        int seq = 0;
        std::string path, query, fault;
        int status = 0;
        long long bytes = 0;
        int64_t at = -1;        // virtual time the test saw it at, when stamped
        int64_t virtualMs = -1; // the app's own time it sent with the request (headless runs), else -1
    };
    // Entries logged since the last call.
    std::vector<Entry> newEntries();

    static std::filesystem::path SampleTree();
    static std::filesystem::path SampleStore() { return SampleTree() / "apps" / "promotionNew" / "Google"; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    size_t logOffset_ = 0;
};

} // namespace glimmer_test
