/*
 * Answers GET requests from a folder and spoils chosen answers according to fault rules. Bind
 * comes first, then Serve blocks until Stop is called from another thread. Requests arrive in
 * handle, which takes a fault for the path, looks up the file, lets the fault change or replace
 * the answer, and logs the outcome. Handlers run on several threads, so one mutex guards the rules
 * with their remaining counts and the log with its sequence number.
 */
#include "PromoServer.h"

#include <algorithm>

#include <httplib.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/json/Json.h"

namespace fs = std::filesystem;
namespace json = platform::json;

namespace promo_server {

namespace {

// Accepts a name that stays one path component when joined to a folder: with a separator or ".."
// it could lead somewhere else. The check is needed for query values as well as for parts of the
// path.
bool safeSegment(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    return s.find('\0') == std::string::npos && s.find('\\') == std::string::npos && s.find('/') == std::string::npos;
}

// An empty file gives an empty string, not nullopt, so it is answered with 200 and no 404.
std::optional<std::string> readFile(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string contentType(const fs::path& p) {
    static const std::map<std::string, std::string> types = {
        {".xml", "text/xml; charset=utf-8"}, {".txt", "text/plain; charset=utf-8"}, {".php", "text/plain; charset=utf-8"},
        {".png", "image/png"},  {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"}, {".gif", "image/gif"},
        {".mp4", "video/mp4"},  {".avi", "video/x-msvideo"}, {".flv", "video/x-flv"}};
    std::string ext = p.extension().string();
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

// The app's own clock as its headless runs send it (a whole number of ms since its start); null otherwise.
std::string virtualMs(const httplib::Request& req) {
    const std::string v = req.get_header_value("X-Glimmer-Virtual-Ms");
    // The value goes into the log line unquoted, so anything but digits has to become null.
    // Fifteen digits stay below 2^53, so a reader that keeps numbers as doubles loses nothing.
    const bool whole = !v.empty() && v.size() <= 15 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    return whole ? v : "null";
}

// Invalid UTF-8 (a path of garbage) becomes U+FFFD, so every log line stays JSON.
std::string validUtf8(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start
        // one.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok) {
            out.append(s, i, n);
            i += n;
        } else {
            // Just one byte is skipped, so good text right after a bad byte survives: C3 followed
            // by "A" becomes U+FFFD and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string garbage(const std::string& path, size_t n) {
    // Seeding from the path makes repeated requests for one path return the same bytes within a
    // run.
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(path)));
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng() & 0xFF);
    return out;
}

} // namespace

// rules_ is copied from opts_, which works because opts_ is declared, and so initialised, before
// it. The faults file is read afterwards and, if it is readable, replaces those rules. No lock is
// needed yet, as nothing is being served.
PromoServer::PromoServer(Options o) : opts_(std::move(o)), server_(std::make_unique<httplib::Server>()), rules_(opts_.faults) {
    reloadFaultsFile();
    server_->Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
}

PromoServer::~PromoServer() { Stop(); }

int PromoServer::Bind(const std::string& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

void PromoServer::Serve() { server_->listen_after_bind(); }

// The flag is set before the server is stopped, so that handlers waiting in sleepFor return soon
// instead of holding up the shutdown for a whole stall.
void PromoServer::Stop() {
    stopping_ = true;
    server_->stop();
}

// Sleeps in slices of 20 ms to notice stopping_ between them. The steady clock keeps the wait
// unaffected by changes to the system time.
void PromoServer::sleepFor(long long ms) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// After construction the caller must hold mutex_, since rules_ is replaced here. If the time stamp
// cannot be read, the current rules stay in force.
void PromoServer::reloadFaultsFile() {
    if (opts_.faultsFile.empty()) return;
    std::error_code ec;
    const auto stamp = fs::last_write_time(opts_.faultsFile, ec);
    if (ec || stamp == faultsStamp_) return;
    faultsStamp_ = stamp;
    std::vector<std::string> errors;
    // Replacing the rules also restarts their `times` counts, even for lines that did not change.
    rules_ = ParseFaultLines(readFile(opts_.faultsFile).value_or(""), &errors);
    for (const auto& e : errors) std::fprintf(stderr, "promo-server: fault rule ignored: %s\n", e.c_str());
}

// The first matching rule with uses left wins, and finding it spends one use. With times=2 the
// count goes 2, 1, 0, and the third request falls through to later rules; -1 is never lowered. The
// caller gets a copy, so it can sleep on the fault without holding the lock.
std::optional<FaultRule> PromoServer::takeFault(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    reloadFaultsFile();
    for (auto& rule : rules_) {
        if (rule.times == 0 || !rule.Matches(path)) continue;
        if (rule.times > 0) --rule.times;
        return rule;
    }
    return std::nullopt;
}

std::optional<fs::path> PromoServer::resolve(const httplib::Request& req) const {
    std::vector<std::string> segments;
    std::stringstream parts(req.path.substr(1));
    for (std::string s; std::getline(parts, s, '/');) segments.push_back(s);
    // getline yields no empty last segment for a trailing slash, so "/a/" would otherwise be taken
    // for "/a".
    if (segments.empty() || req.path.back() == '/') return std::nullopt;
    for (const auto& s : segments) {
        if (!safeSegment(s)) return std::nullopt;
    }
    fs::path dir = opts_.root;
    for (size_t i = 0; i + 1 < segments.size(); ++i) dir /= segments[i];
    const std::string& last = segments.back();
    std::vector<fs::path> candidates;
    // The campaign number from the query becomes a folder: "/x/title.php" with post_campaignNum=3
    // reads "x/3/title.xml". A missing parameter comes back empty and is refused by safeSegment.
    if (last == "title.php" || last == "screens.php") {
        const std::string num = req.get_param_value("post_campaignNum");
        if (!safeSegment(num)) return std::nullopt;
        candidates.push_back(dir / num / (last == "title.php" ? "title.xml" : "screens.txt"));
    } else if (last.size() > 4 && last.ends_with(".php")) {
        const std::string stem = last.substr(0, last.size() - 4);
        // Candidates are tried in this order, so an existing .php file hides an .xml file of the
        // same stem.
        for (const char* ext : {".php", ".xml", ".txt"}) candidates.push_back(dir / (stem + ext));
    } else {
        candidates.push_back(dir / last);
    }
    for (const auto& c : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) return c;
    }
    return std::nullopt;
}

void PromoServer::handle(const httplib::Request& req, httplib::Response& res) {
    // Hops of a redirect loop go on looping, whatever the rule's count says now.
    if (req.has_param("__hop")) {
        // This branch comes before takeFault, so the hops do not spend the rule's count: one use
        // with times=1 still loops without end.
        const int hop = std::atoi(req.get_param_value("__hop").c_str()) + 1;
        res.status = 302;
        res.set_header("Location", req.path + "?__hop=" + std::to_string(hop));
        logRequest(req, 302, 0, "redirect-loop");
        return;
    }
    // The fault is taken before the file is looked up, so a request for a missing file spends a
    // use too.
    const auto fault = takeFault(req.path);
    const std::string faultName = fault ? fault->KindName() : "";

    // Unset means 404. It also stays unset when the file disappears between resolve and readFile.
    std::optional<std::string> body;
    std::string type = "text/plain; charset=utf-8";
    if (req.path == "/") {
        body = "Glimmer promotion server\n";
    } else if (auto file = resolve(req)) {
        body = readFile(*file);
        type = contentType(*file);
    }

    bool logged = false;
    if (fault) {
        switch (fault->kind) {
        case FaultRule::Kind::Stall:
            // Logged on arrival: the client has long given up when the stall ends.
            logRequest(req, body ? 200 : 404, body ? body->size() : 10, faultName);
            // Prevents a second log line, since a stalled request goes on to the normal answer
            // below.
            logged = true;
            sleepFor(fault->number);
            break;
        case FaultRule::Kind::Delay:
            // Unlike a stall, a delay is logged after the wait, together with the answer.
            sleepFor(fault->number);
            break;
        case FaultRule::Kind::Status:
            res.status = static_cast<int>(fault->number);
            res.set_content("fault\n", "text/plain");
            logRequest(req, res.status, 6, faultName);
            return;
        case FaultRule::Kind::RedirectLoop:
            res.status = 302;
            res.set_header("Location", req.path + "?__hop=1");
            logRequest(req, 302, 0, faultName);
            return;
        case FaultRule::Kind::RedirectScheme:
            res.status = 302;
            res.set_header("Location", fault->text);
            logRequest(req, 302, 0, faultName);
            return;
        case FaultRule::Kind::Oversize: {
            const auto total = static_cast<size_t>(fault->number);
            // The provider runs after handle has returned, so it captures the total by value. With
            // oversize=100000 it sends 65536 bytes, then 34464, and is done at offset 100000. The
            // log line below gives the planned total, however much the client reads.
            res.set_chunked_content_provider("application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                const std::string chunk(std::min<size_t>(64 * 1024, total - offset), 'x');
                return sink.write(chunk.data(), chunk.size());
            });
            logRequest(req, 200, total, faultName);
            return;
        }
        case FaultRule::Kind::Garbage:
            // Replaces whatever was found, so even a path without a file answers 200.
            body = garbage(req.path, static_cast<size_t>(fault->number));
            type = "application/octet-stream";
            break;
        case FaultRule::Kind::Cut:
            break;
        }
    }

    if (!body) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        if (!logged) logRequest(req, 404, 10, faultName);
        return;
    }
    // Comes after the 404 test, so a cut on a missing file is an ordinary 404.
    if (fault && fault->kind == FaultRule::Kind::Cut) {
        // The full length is announced; half of it is sent before the connection closes.
        auto shared = std::make_shared<std::string>(std::move(*body));
        // Rounds down: a body of 7 bytes is cut after 3. Returning false from the provider makes
        // httplib drop the connection, and the shared pointer keeps the body alive until then.
        const size_t half = shared->size() / 2;
        res.set_content_provider(shared->size(), type, [shared, half](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset >= half) return false;
            return sink.write(shared->data() + offset, half - offset);
        });
        logRequest(req, 200, half, faultName);
        return;
    }
    // Taken before the body is moved away, because the log line needs it afterwards.
    const size_t size = body->size();
    res.set_content(std::move(*body), type);
    if (!logged) logRequest(req, 200, size, faultName);
}

// Takes mutex_ itself, so it must not be called with the lock held.
void PromoServer::logRequest(const httplib::Request& req, int status, size_t bytes, const std::string& fault) {
    if (!opts_.log) return;
    json::Object params;
    for (const auto& [k, v] : req.params) params.str(validUtf8(k), validUtf8(v));
    const auto q = req.target.find('?');
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    // Numbering and writing under one lock keeps lines whole and `seq` in file order. `ms` is
    // measured before the lock, so neighbouring lines may have it slightly out of order.
    std::lock_guard<std::mutex> lock(mutex_);
    *opts_.log << json::Object()
                      .num("seq", static_cast<double>(++seq_))
                      .num("ms", static_cast<double>(ms))
                      .str("method", req.method)
                      .str("path", validUtf8(req.path))
                      .str("query", q == std::string::npos ? "" : validUtf8(req.target.substr(q + 1)))
                      .raw("params", params.text())
                      .num("status", status)
                      .num("bytes", static_cast<double>(bytes))
                      .str("fault", fault)
                      .raw("virtual_ms", virtualMs(req))
                      .text()
               << std::endl;
}

} // namespace promo_server
