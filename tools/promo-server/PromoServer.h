#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FaultRule.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace promo_server {

// Serves a folder laid out as the promotion server, read only:
//   <root>/NewGeo/country.txt                                  answers /NewGeo/country.php
//   <root>/apps/promotionNew/<store>/version<AppID>.txt        the newest version of an app
//   <root>/apps/promotionNew/<store>/<channel>/MainCampaignsVer.txt
//   <root>/apps/promotionNew/<store>/<channel>/MainCampaigns.xml  answers MainCampaigns.php
//   <root>/apps/promotionNew/<store>/<channel>/<n>/title.xml      answers title.php?...&post_campaignNum=<n>
//   <root>/apps/promotionNew/<store>/<channel>/<n>/screens.txt    answers screens.php?...&post_campaignNum=<n>
//   <root>/apps/promotionNew/<store>/<channel>/<n>/<media>        the files the screens list names
// Any other "X.php" answers with X.php, X.xml or X.txt, whichever exists; "/" answers for the connectivity test.
// Only GET. Every request served is logged as one JSON line. Fault rules (FaultRule.h) apply to matching paths.
class PromoServer {
public:
    struct Options {
        std::filesystem::path root;
        std::vector<FaultRule> faults;
        // Re-read whenever it changes, replacing the rules above (a person can switch faults while the app runs).
        std::filesystem::path faultsFile;
        std::ostream* log = nullptr;
    };
    explicit PromoServer(Options o);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Binds `host`; port 0 takes a free one. Returns the port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop() (from another thread or a signal handler's thread).
    void Serve();
    void Stop();

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    // The file that answers a request path, or nullopt (404).
    std::optional<std::filesystem::path> resolve(const httplib::Request& req) const;
    std::optional<FaultRule> takeFault(const std::string& path);
    void reloadFaultsFile();
    void sleepFor(long long ms) const;
    void logRequest(const httplib::Request& req, int status, size_t bytes, const std::string& fault);

    Options opts_;
    std::unique_ptr<httplib::Server> server_;
    std::mutex mutex_; // rules and log
    std::vector<FaultRule> rules_;
    std::filesystem::file_time_type faultsStamp_{};
    long long seq_ = 0;
    std::atomic<bool> stopping_{false};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

} // namespace promo_server
