#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Work on another thread that takes `ms` and, when it reports, starts the next piece until `left` runs out: a chain
// of failing requests, each starting the next at the same moment.
struct Chain {
    platform::Loop& loop;
    int ms;
    int done = 0;
    std::vector<std::thread> threads;

    void start(int left) {
        loop.beginWork();
        threads.emplace_back([this, left] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            loop.post([this, left] {
                ++done;
                if (left > 1) start(left - 1);
            });
            loop.endWork();
        });
    }
    ~Chain() {
        for (auto& t : threads) t.join();
    }
};

TEST(Loop, SettleWaitsForAChainOfWorkThatEachReportsInTime) {
    platform::VirtualClock clock;
    platform::Loop loop(clock);
    Chain chain{loop, 100, 0, {}};
    // Together longer than the limit, each piece well inside it.
    chain.start(6);
    loop.settle(std::chrono::milliseconds(400));
    EXPECT_EQ(chain.done, 6);
    EXPECT_EQ(loop.inFlight(), 0);
}

} // namespace
