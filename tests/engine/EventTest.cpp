/*
 * Checks what happens to an event's list of callbacks when it changes while the event is being
 * raised, and that a scoped connection ends with its scope.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

using namespace tapfall::engine;

TEST(Event, CallbacksMayUnsubscribeThemselvesAndOthersWhileRaised) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the subscriptions because the first callback captures a and b by reference.
    Connection a, b, c;
    a = ev.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        a.Disconnect();  // itself
        b.Disconnect();  // a later one: not called this time either
    });
    b = ev.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    c = ev.Subscribe([&](int v) {
        calls.push_back("c" + std::to_string(v));
        ev.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    ev(1);
    // The callback that c added during this call has to wait for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
    calls.clear();
    // Otherwise c would add one more late callback on the next call.
    c.Disconnect();
    ev(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late2"}));
    EXPECT_FALSE(a.Connected());
    // Only the late callback is left. Its connection was dropped without ending the subscription.
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(Event, ScopedConnectionUnsubscribesAtScopeEnd) {
    Event<> ev;
    int n = 0;
    {
        ScopedConnection s = ev.Subscribe([&] { ++n; });
        ev();
    }
    ev();
    EXPECT_EQ(n, 1);
}
