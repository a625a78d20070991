/*
 * Runs the libcurl loader against a real HTTP server on the loopback interface and checks what
 * each request reports. The fixture puts small limits into the runtime's settings and installs a
 * new loader; fetch() sends one request and settles the loop before handing back the result. The
 * server's routes produce the endings: bodies around the cap, error statuses, late answers,
 * redirect chains. Tests about timing call get() directly and look at the loop before and after it
 * runs.
 */
#include "platform/net/CurlWebLoader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

// Shared by the routes and the settings: /exact sends 1000 bytes and must succeed, /big sends 1001
// and must fail, so the two pin the cap as inclusive.
constexpr int64_t kCap = 1000;

// A loopback server with one route per way a request can end.
class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection: a kept-alive connection would hold one of the server's few threads.
        server_.set_keep_alive_max_count(1);
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_.Get("/stamp", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.has_header("X-Stamp") ? req.get_header_value("X-Stamp") : "none", "text/plain");
        });
        server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("error page", "text/html");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap, 'x'), "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap + 1, 'x'), "text/plain");
        });
        // No size header: only the bytes received can tell that the body is too large.
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // Called again with the offset reached so far: parts of 500 bytes go out until
                // 4000 are sent. The third part brings the total to 1500, past the cap, so the
                // loader has to give up in mid-body.
                if (offset >= 4 * kCap) {
                    sink.done();
                    return true;
                }
                const std::string part(500, 'y');
                return sink.write(part.data(), part.size());
            });
        });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Far longer than the fixture's total timeout of 400 ms, so the client gives up before
            // the answer is sent.
            std::this_thread::sleep_for(1500ms);
            res.set_content("late", "text/plain");
        });
        server_.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // Counts down one redirect at a time: /hop/5 takes five to reach /hop/0, just within
            // kMaxRedirects, while /hop/6 needs a sixth and must fail.
            const int n = std::stoi(req.matches[1]);
            if (n == 0) res.set_content("arrived", "text/plain");
            else res.set_redirect("/hop/" + std::to_string(n - 1));
        });
        // The first request is plain http, so these two routes test the limit on redirect targets,
        // not the one on the address passed to get().
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
        // Bound before the thread starts, so port_ is set by the time url() can be called. The
        // system picks a free port, which lets several servers exist side by side.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // Makes listen_after_bind() return, without which the join would wait forever. The thread
        // uses server_, so it has to end before the members are destroyed.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class CurlWebLoaderTest : public ::testing::Test {
protected:
    CurlWebLoaderTest() {
        // The loader reads these at each get(), so a test can still change them after the fixture
        // is built.
        rt.rt().settings().bodyCapBytes = kCap;
        rt.rt().settings().totalTimeoutMs = 400;
        rt.rt().settings().connectTimeoutMs = 400;
        rt.rt().replaceWeb(std::make_unique<platform::CurlWebLoader>());
    }

    // A failure and a callback that never ran both leave `content` empty; `reported` tells them
    // apart.
    struct Result {
        bool reported = false;
        std::optional<std::string> content;
    };

    // Sends a request and lets the loop wait (in real time) for it to report.
    Result fetch(const std::string& url) {
        Result r;
        // The callback writes into a local of this call, so the loop has to settle before the
        // function returns.
        rt.rt().web().get(url, [&r](std::optional<std::string> c) {
            r.reported = true;
            r.content = std::move(c);
        });
        rt.settle();
        return r;
    }

    // Declared before the server, so on teardown the server stops first, while the runtime and its
    // loader still exist.
    platform::testing::TestRuntime rt;
    LoopbackServer server;
};

// An empty body is a success too: the content is present with length zero, which callers must be
// able to tell from absent content.
TEST_F(CurlWebLoaderTest, SuccessGivesTheBody) {
    struct Case {
        const char* path;
        std::string body;
    } cases[] = {
        {"/ok", "hello"},
        {"/empty", ""},
        {"/exact", std::string(kCap, 'x')},
        {"/hop/5", "arrived"}, // five redirects are allowed
    };
    for (const auto& c : cases) {
        const Result r = fetch(server.url(c.path));
        EXPECT_TRUE(r.reported) << c.path;
        ASSERT_TRUE(r.content.has_value()) << c.path;
        EXPECT_EQ(*r.content, c.body) << c.path;
    }
}

// The stamp is made when the request is asked for, once per request; without one nothing extra is sent.
TEST_F(CurlWebLoaderTest, EachRequestCarriesTheStampOfItsAsking) {
    EXPECT_EQ(fetch(server.url("/stamp")).content, "none");
    int asked = 0;
    // The setter belongs to CurlWebLoader, not to the WebLoader interface; the cast holds because
    // the fixture installed that type. The counter rises on each call, so "1" and then "2" show
    // one call per request.
    static_cast<platform::CurlWebLoader&>(rt.rt().web()).setStampHeader([&asked] { return "X-Stamp: " + std::to_string(++asked); });
    EXPECT_EQ(fetch(server.url("/stamp")).content, "1");
    EXPECT_EQ(fetch(server.url("/stamp")).content, "2");
}

// Each path must both report and give no content, so a request that is silently dropped fails here
// as well. Error statuses count as failures even though the server sends a body with them.
TEST_F(CurlWebLoaderTest, EveryFailureReportsAbsentContent) {
    for (const char* path : {"/missing", "/broken", "/big", "/chunked", "/slow", "/hop/6", "/to-file", "/to-ftp",
                             "/no-such-route"}) {
        const Result r = fetch(server.url(path));
        EXPECT_TRUE(r.reported) << path;
        EXPECT_FALSE(r.content.has_value()) << path;
    }
    // TLS to a server that speaks plain HTTP: the handshake fails.
    std::string tls = server.url("/ok");
    // Replaces the four letters of "http" and keeps host and port, so the TLS client reaches the
    // same plain server.
    tls.replace(0, 4, "https");
    EXPECT_FALSE(fetch(tls).content.has_value());
}

TEST_F(CurlWebLoaderTest, RefusesWhatIsNotAWebAddress) {
    // The empty string and the address without a host must also come back through the callback, as
    // any other failure does.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "", "http://", "gopher://127.0.0.1/"}) {
        const Result r = fetch(url);
        EXPECT_TRUE(r.reported) << url;
        EXPECT_FALSE(r.content.has_value()) << url;
    }
    // Nothing for the server to answer on: the port is closed by now.
    std::string closed;
    {
        LoopbackServer gone;
        closed = gone.url("/ok");
    }
    EXPECT_FALSE(fetch(closed).content.has_value());
}

TEST_F(CurlWebLoaderTest, ReportsOnTheLoopNeverInsideGet) {
    bool reported = false;
    rt.rt().web().get(server.url("/ok"), [&](std::optional<std::string>) { reported = true; });
    // The loop has not run since get(), so even a transfer that has already finished can only be
    // waiting as a posted task.
    EXPECT_FALSE(reported);
    EXPECT_EQ(rt.rt().loop().inFlight(), 1);
    rt.settle();
    EXPECT_TRUE(reported);
    EXPECT_EQ(rt.rt().loop().inFlight(), 0);
}

TEST_F(CurlWebLoaderTest, WithoutNetworkEveryRequestFailsAtOnce) {
    rt.rt().web().setNetworkAvailable(false);
    EXPECT_FALSE(rt.rt().web().networkAvailable());
    bool reported = false;
    // Starts with a value, so the last check proves that the callback itself delivered absent
    // content.
    std::optional<std::string> content = "untouched";
    rt.rt().web().get(server.url("/ok"), [&](std::optional<std::string> c) {
        reported = true;
        content = std::move(c);
    });
    EXPECT_FALSE(reported);
    // With the switch off the request never counts as work in flight, and its report is already
    // posted when get() returns. One runPosted() with no waiting is therefore enough.
    EXPECT_EQ(rt.rt().loop().inFlight(), 0);
    rt.rt().loop().runPosted();
    EXPECT_TRUE(reported);
    EXPECT_FALSE(content.has_value());

    rt.rt().web().setNetworkAvailable(true);
    EXPECT_EQ(fetch(server.url("/ok")).content, "hello");
}

TEST_F(CurlWebLoaderTest, ManyRequestsAtOnceEachReportOnce) {
    // The test server's listen backlog is small: connections beyond it wait for a SYN retry (about 1 s).
    rt.rt().settings().totalTimeoutMs = 4000;
    rt.rt().settings().connectTimeoutMs = 4000;
    std::vector<int> reports(20, 0);
    std::vector<std::optional<std::string>> contents(20);
    for (int i = 0; i < 20; ++i) {
        // Indexes 3, 7, 11, 15 and 19 ask for the missing page; the others follow zero to two
        // redirects, so transfers of different lengths overlap.
        const std::string path = i % 4 == 3 ? "/missing" : "/hop/" + std::to_string(i % 3);
        // `i` is captured by value so that each callback fills its own slot. Counting, rather than
        // setting a flag, would expose a second report.
        rt.rt().web().get(server.url(path), [&, i](std::optional<std::string> c) {
            ++reports[i];
            contents[i] = std::move(c);
        });
    }
    rt.settle();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(reports[i], 1) << i;
        EXPECT_EQ(contents[i].has_value(), i % 4 != 3) << i;
    }
}

// Destroying the loader with a transfer in flight neither hangs nor calls back into a runtime being torn down.
TEST_F(CurlWebLoaderTest, DestroyedWithWorkInFlight) {
    bool reported = false;
    rt.rt().web().get(server.url("/slow"), [&](std::optional<std::string>) { reported = true; });
    // Replacing the loader destroys the old one while /slow is still sleeping. The count must drop
    // to zero, or the loop would go on expecting work that nobody will finish.
    rt.rt().replaceWeb(std::make_unique<platform::CurlWebLoader>());
    EXPECT_EQ(rt.rt().loop().inFlight(), 0);
    rt.rt().loop().runPosted();
    EXPECT_FALSE(reported);
}

} // namespace
