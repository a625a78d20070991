/*
 * Checks which listeners are called when the list changes during a dispatch or between two. The
 * listeners leave traces in a string or a counter, and the tests compare those with what the
 * delivery rules predict.
 */
#include "platform/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

TEST(EventDispatcher, ListenerRemovedDuringADispatchDoesNotFireWhenItsTurnHasNotCome) {
    EventDispatcher d;
    std::string log;
    Connection second;
    d.addEventListener("x", [&](Event&) {
        // The handle is captured by reference because it is filled in only after this listener has
        // been added, yet before the dispatch runs.
        log += "1";
        second.disconnect();
    });
    second = d.addEventListener("x", [&](Event&) { log += "2"; });
    d.addEventListener("x", [&](Event&) { log += "3"; });
    d.dispatchEvent("x");
    EXPECT_EQ(log, "13");
    d.dispatchEvent("x");
    EXPECT_EQ(log, "1313");
}

TEST(EventDispatcher, ListenerAddedDuringADispatchFiresFromTheNextOne) {
    EventDispatcher d;
    int late = 0;
    bool added = false;
    d.addEventListener("x", [&](Event&) {
        // The flag limits this to one late listener, however often the outer one runs.
        if (!added) {
            added = true;
            d.addEventListener("x", [&](Event&) { ++late; });
        }
    });
    d.dispatchEvent("x");
    EXPECT_EQ(late, 0);
    d.dispatchEvent("x");
    EXPECT_EQ(late, 1);
}

TEST(EventDispatcher, DeliveryEndsWhenTheOwnerDiesOrTheScopedConnectionGoes) {
    EventDispatcher d;
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    d.addEventListener("x", [&](Event&) { ++calls; }, owner);
    {
        // This listener adds 10 and the owned one adds 1, so 11 shows that each ran once; a call
        // after the scope and the owner are gone would give 12 or 21.
        ScopedConnection scoped = d.addEventListener("x", [&](Event&) { calls += 10; });
        d.dispatchEvent("x");
    }
    EXPECT_EQ(calls, 11);
    owner.reset();
    d.dispatchEvent("x");
    EXPECT_EQ(calls, 11);
    // A listener whose owner has died no longer counts as present either.
    EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(EventDispatcher, ASelfDisconnectingListenerStaysSafeAndOtherTypesAreUntouched) {
    EventDispatcher d;
    int a = 0, b = 0;
    Connection self;
    // The handle is declared first so that the listener can refer to it and cut its own connection
    // while it is running.
    self = d.addEventListener("a", [&](Event&) {
        ++a;
        self.disconnect();
    });
    d.addEventListener("b", [&](Event&) { ++b; });
    d.dispatchEvent("a");
    d.dispatchEvent("a");
    d.dispatchEvent("b");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}
