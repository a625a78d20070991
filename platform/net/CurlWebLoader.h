#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/WebLoader.h"

namespace platform {

class Loop;

// HTTP GET over libcurl. One worker thread owns the multi handle and every easy handle; get() hands it requests
// through a locked queue and wakes it with curl_multi_wakeup. Completions come back as tasks posted to the loop,
// each request counted as work in flight from get() until its completion is posted.
//
// Every limit is set explicitly rather than left to libcurl's defaults: connect and total timeouts and the body
// cap from the deployment settings (read at each get()), a low-speed abort, at most 5 redirects, http and https
// only (redirects too), peer and host verification on. The cap is enforced on the bytes received, since a size
// header cannot be trusted.
class CurlWebLoader : public WebLoader {
public:
    explicit CurlWebLoader(bool networkAvailable = true);
    ~CurlWebLoader() override;
    CurlWebLoader(const CurlWebLoader&) = delete;
    CurlWebLoader& operator=(const CurlWebLoader&) = delete;

    // Loop thread only.
    void get(const std::string& url, Done done) override;
    // While off, every new request fails at once (reported on the loop, never inside get()).
    void setNetworkAvailable(bool on) override { network_.store(on); }
    bool networkAvailable() const override { return network_.load(); }
    // A header line ("Name: value") made for each request as get() is called, on the loop thread; none when unset.
    // Headless runs stamp their requests with the virtual time, so that a test server's log shows the app's spacing.
    void setStampHeader(std::function<std::string()> stamp) { stamp_ = std::move(stamp); }

    // Transfers slower than this many bytes per second for this many seconds are given up.
    static constexpr long kLowSpeedBytesPerSecond = 64;
    static constexpr long kLowSpeedSeconds = 15;
    static constexpr long kMaxRedirects = 5;

    struct Request;

private:
    void run();

    std::atomic<bool> network_;
    std::function<std::string()> stamp_; // loop thread only
    std::mutex mutex_;
    std::deque<std::unique_ptr<Request>> queue_; // guarded by mutex_
    bool stop_ = false;                          // guarded by mutex_
    void* multi_ = nullptr;                      // CURLM*, touched by the worker (and curl_multi_wakeup)
    std::thread worker_;
};

} // namespace platform
