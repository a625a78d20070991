/*
 * Tests the one-shot probe and the change watcher. The probe tests use a fake loader or the
 * runtime's own one, and nothing reports until the loop is run. The watcher tests write to a
 * socket pair and wait in real time for the worker's post; the last test opens a real netlink
 * socket.
 */
#include "platform/net/NetworkMonitor.h"

#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/NetworkChangeWatcher.h"
#include "platform/testing/TestRuntime.h"

namespace {

// Answers every request with the content the test chose; records the addresses.
class FixedWeb : public platform::WebLoader {
public:
    bool answers = true;
    std::vector<std::string> requests;
    void get(const std::string& url, Done done) override {
        requests.push_back(url);
        // Copied now, so changing `answers` later does not affect a request already made. The
        // empty string still counts as an answer, since the monitor only asks whether content is
        // present.
        const bool ok = answers;
        platform::runtime().loop().post([ok, done = std::move(done)] { done(ok ? std::optional<std::string>("") : std::nullopt); });
    }
    void setNetworkAvailable(bool) override {}
    bool networkAvailable() const override { return true; }
};

TEST(NetworkMonitor, ProbesOnceAndReportsOnceOnTheLoop) {
    platform::testing::TestRuntime rt;
    for (bool answers : {true, false}) {
        auto w = std::make_unique<FixedWeb>();
        // The runtime takes ownership below; this pointer stays good until the next pass replaces
        // the loader.
        auto* web = w.get();
        web->answers = answers;
        rt.rt().replaceWeb(std::move(w));
        std::vector<bool> reports;
        platform::NetworkMonitor m("https://probe.example/");
        m.start([&](bool a) { reports.push_back(a); });
        m.start([&](bool) { ADD_FAILURE() << "a monitor probes once"; });
        EXPECT_TRUE(reports.empty()) << "never inside start()";
        EXPECT_TRUE(m.running());
        rt.advance(0);
        EXPECT_EQ(reports, std::vector<bool>{answers});
        EXPECT_EQ(web->requests, std::vector<std::string>{"https://probe.example/"});
        EXPECT_FALSE(m.running());
    }
}

// Both ways of dropping the pending report are covered: stop(), and the destructor that calls it.
// The completions still run on the loop but find their weak references expired.
TEST(NetworkMonitor, AStoppedOrDestroyedMonitorNeverReports) {
    platform::testing::TestRuntime rt; // offline: every probe fails at once
    int reports = 0;
    platform::NetworkMonitor stopped("https://probe.example/");
    stopped.start([&](bool) { ++reports; });
    stopped.stop();
    {
        auto gone = std::make_unique<platform::NetworkMonitor>("https://probe.example/");
        gone->start([&](bool) { ++reports; });
    }
    rt.advance(0);
    EXPECT_EQ(reports, 0);
}

TEST(NetworkMonitor, AReportMayDestroyItsOwnMonitor) {
    platform::testing::TestRuntime rt;
    auto m = std::make_unique<platform::NetworkMonitor>("https://probe.example/");
    bool reported = false;
    m->start([&](bool) {
        // This destroys the monitor whose report is running. It works because the monitor moved
        // the report into a local first, so the captures are still valid on the next line.
        m.reset();
        reported = true;
    });
    rt.advance(0);
    EXPECT_TRUE(reported);
}

// The watcher fed through a socket pair, as netlink would feed it: each send is one message of a change.
class WatcherFeed : public ::testing::Test {
protected:
    WatcherFeed() {
        int fds[2];
        // Datagrams keep each send a separate message. The watcher owns and closes fds[1], while
        // the fixture keeps fds[0].
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds) != 0) ADD_FAILURE() << "no socket pair";
        feed_ = fds[0];
        watcher_ = std::make_unique<platform::NetworkChangeWatcher>([this] {
            ++notices_;
            // Once false it stays false, so a single notice on a wrong thread is enough to fail
            // the test.
            onLoopThread_ = onLoopThread_ && std::this_thread::get_id() == loopThread_;
        }, fds[1]);
    }
    ~WatcherFeed() override {
        // Ended first, while the members its callback uses still exist and the other end of the
        // pair is open.
        watcher_.reset();
        ::close(feed_);
    }
    void send(int messages) {
        for (int i = 0; i < messages; ++i) ASSERT_EQ(::send(feed_, "change", 6, 0), 6);
    }
    // Runs what the worker posts, waiting up to `ms` of real time for it.
    int runPosted(int ms) {
        // Returns the number of tasks run, which is 0 when the wait passes without a post.
        rt_.rt().loop().waitForPost(std::chrono::milliseconds(ms));
        return rt_.rt().loop().runPosted();
    }
    platform::testing::TestRuntime rt_;
    std::thread::id loopThread_ = std::this_thread::get_id();
    int feed_ = -1;
    std::unique_ptr<platform::NetworkChangeWatcher> watcher_;
    int notices_ = 0;
    bool onLoopThread_ = true;
};

TEST_F(WatcherFeed, OneNoticePerBurstOnTheLoopThread) {
    ASSERT_TRUE(watcher_->watching());
    send(3); // a link, an address and a route: one change
    EXPECT_EQ(runPosted(3000), 1);
    EXPECT_EQ(notices_, 1);
    // Twice the 300 ms gathering time, long enough for a second notice from the same burst to show
    // up.
    EXPECT_EQ(runPosted(600), 0) << "the burst gave one notice, not three";
    send(1);
    EXPECT_EQ(runPosted(3000), 1);
    EXPECT_EQ(notices_, 2);
    EXPECT_TRUE(onLoopThread_);
}

TEST_F(WatcherFeed, ANoticeLeftAfterTheEndFindsNobody) {
    send(1);
    rt_.rt().loop().waitForPost(std::chrono::milliseconds(3000)); // posted, not yet run
    // The task is already in the loop's queue, so joining the worker cannot take it back; only the
    // expired target keeps the callback from running.
    watcher_.reset();
    rt_.rt().loop().runPosted();
    EXPECT_EQ(notices_, 0);
}

TEST_F(WatcherFeed, EndsInTheMiddleOfABurst) {
    send(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the worker is gathering the burst
    // After 50 ms the worker is still inside its 300 ms wait. The wake-up makes it return without
    // posting, so no task is left to run.
    watcher_.reset();
    EXPECT_EQ(runPosted(0), 0);
    EXPECT_EQ(notices_, 0);
}

TEST(NetworkChangeWatcher, WatchesNetlinkWhereTheSystemHasIt) {
    // Without netlink (some sandboxes) the watcher stays silent instead of failing; where it is there, it watches.
    platform::testing::TestRuntime rt;
    // The same kind of socket the watcher opens, tried first to learn which outcome to expect on
    // this machine.
    const int probe = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    const bool netlink = probe >= 0;
    if (probe >= 0) ::close(probe);
    platform::NetworkChangeWatcher w([] {});
    if (netlink) {
        EXPECT_TRUE(w.watching());
    } else {
        EXPECT_FALSE(w.watching());
    }
}

} // namespace
