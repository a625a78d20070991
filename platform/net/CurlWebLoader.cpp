/*
 * Fetches web addresses with HTTP GET on one worker thread and hands each result back through the
 * application loop. get() checks the address, copies the settings into a request and queues it;
 * the worker in run() takes the queue over, drives the transfers together on one libcurl multi
 * handle and posts each completion. The mutex guards the queue and the stop flag, while running
 * transfers belong to the worker alone. Every queued request holds one unit of loop work, begun in
 * get() and ended by report() or at shutdown.
 */
#include "platform/net/CurlWebLoader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "platform/loop/Loop.h"
#include "platform/settings/DeploymentSettings.h"

namespace platform {

struct CurlWebLoader::Request {
    std::string url;
    Done done;
    Loop* loop = nullptr;
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    curl_off_t bodyCap = 0;
    std::string body;
    bool overCap = false;
    std::string stamp;              // a header line of its own, or empty
    curl_slist* headers = nullptr;  // made from `stamp`, owned here
    // The destructor leaves this handle alone: run() has to clean it up while the request still
    // exists.
    CURL* easy = nullptr;
    ~Request() {
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

// A function-local static is initialised once, even when several threads construct loaders
// together.
void globalInit() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

bool isWebAddress(const std::string& url) {
    auto starts = [&](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size()) return false;
        return std::equal(p.begin(), p.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return starts("http://") || starts("https://");
}

// Runs once per arriving piece and checks before appending, so the body never outgrows the cap.
// With a cap of 10 and 8 bytes held, 2 more fit, but 3 abort.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<CurlWebLoader::Request*>(user);
    const size_t n = size * count;
    if (static_cast<curl_off_t>(r->body.size() + n) > r->bodyCap) {
        r->overCap = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    r->body.append(data, n);
    return n;
}

// The lower bound is 1 because libcurl doesn't take a timeout of 0 as "at once": a total of 0
// means no limit. The upper bound, one day or 86,400,000 ms, fits a 32-bit long.
long clampToLong(int64_t v) { return static_cast<long>(std::clamp<int64_t>(v, 1, 24LL * 3600 * 1000)); }

// Posts the completion first and only then ends the work, so that a loop waiting for work in flight never sees
// "nothing in flight, nothing posted" in between.
void report(CurlWebLoader::Request& r, std::optional<std::string> content) {
    Loop* loop = r.loop;
    loop->post([done = std::move(r.done), content = std::move(content)]() mutable {
        if (done) done(std::move(content));
    });
    loop->endWork();
}

// The handle keeps pointers to `r` and its header list, so the request must stay at one address
// until cleanup; moving its unique_ptr around is fine.
CURL* makeEasy(CurlWebLoader::Request& r) {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for timeouts, which don't suit a transfer on a worker
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that started on https never follows a redirect down to plain http.
    const bool secure = r.url.rfind("https://", 0) == 0;
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, CurlWebLoader::kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, CurlWebLoader::kLowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, CurlWebLoader::kLowSpeedSeconds);
    // An announced size over the cap ends the transfer early; the write callback enforces it on what arrives.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, r.bodyCap);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Glimmer");
    if (!r.stamp.empty() && (r.headers = curl_slist_append(nullptr, r.stamp.c_str())))
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers);
    return e;
}

// Gives the body only for a completed transfer with a 2xx status; a 404 gives nullopt. An empty
// 2xx body is still a success, as an empty string.
std::optional<std::string> outcome(CurlWebLoader::Request& r, CURLcode result) {
    if (result != CURLE_OK || r.overCap) return std::nullopt;
    long status = 0;
    curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return std::nullopt;
    return std::move(r.body);
}

} // namespace

CurlWebLoader::CurlWebLoader(bool networkAvailable) : network_(networkAvailable) {
    globalInit();
    multi_ = curl_multi_init();
    if (multi_) worker_ = std::thread([this] { run(); });
}

// The order matters: the flag is set, the wakeup cuts the poll short, and the multi handle is
// freed only after the join, since the worker uses it until then.
CurlWebLoader::~CurlWebLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWebLoader::get(const std::string& url, Done done) {
    Loop& loop = appLoop();
    if (!network_.load() || !multi_ || !isWebAddress(url)) {
        // A refusal is posted too, so callers get failures by the same route as results.
        loop.post([done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    const auto& s = appSettings();
    auto r = std::make_unique<Request>();
    r->url = url;
    r->done = std::move(done);
    r->loop = &loop;
    r->connectTimeoutMs = clampToLong(s.connectTimeoutMs);
    r->totalTimeoutMs = clampToLong(s.totalTimeoutMs);
    r->bodyCap = std::max<int64_t>(0, s.bodyCapBytes);
    if (stamp_) r->stamp = stamp_();
    // Begun before queueing, because the worker could otherwise finish and end the work before it
    // was counted.
    loop.beginWork();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(r));
    }
    // If the worker isn't polling at this moment, its next poll returns at once, so the request
    // isn't left waiting.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlWebLoader::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Request>> active;
    for (;;) {
        std::deque<std::unique_ptr<Request>> incoming;
        bool stopping = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Swapping keeps the lock short; get() never waits for a transfer.
            incoming.swap(queue_);
            stopping = stop_;
        }
        if (stopping) {
            // Shutting down with the runtime: nobody is left to receive completions, but the work count is kept.
            for (auto& r : incoming) r->loop->endWork();
            for (auto& [easy, r] : active) {
                curl_multi_remove_handle(multi, easy);
                curl_easy_cleanup(easy);
                r->loop->endWork();
            }
            return;
        }
        for (auto& r : incoming) {
            r->easy = makeEasy(*r);
            if (!r->easy || curl_multi_add_handle(multi, r->easy) != CURLM_OK) {
                if (r->easy) curl_easy_cleanup(r->easy);
                report(*r, std::nullopt);
                continue;
            }
            CURL* easy = r->easy;
            active.emplace(easy, std::move(r));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            // Copied now because `msg` doesn't survive removing the handle.
            const CURLcode result = msg->data.result;
            auto it = active.find(easy);
            curl_multi_remove_handle(multi, easy);
            // Comes before the cleanup, as outcome() reads the status from the handle.
            if (it != active.end()) report(*it->second, outcome(*it->second, result));
            curl_easy_cleanup(easy); // before its request, which owns what the handle points to
            if (it != active.end()) active.erase(it);
        }
        // Sleeps until there is socket activity, a libcurl timer or a wakeup, for one second at
        // most.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

} // namespace platform
