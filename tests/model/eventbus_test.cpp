/*
 * Exercises the event bus, which runs its handlers inside publish, and the feedback port through
 * which trial data reports a stamp. A publish works on the handlers present when it was called, so
 * a handler may subscribe or unsubscribe during delivery. GoogleTest builds a new fixture for each
 * TEST_F, so subscriptions do not carry over between tests.
 */
#include "eventbus.h"
#include "trialdata.h"

#include <gtest/gtest.h>

namespace eventbus_test {

class EventBusTest : public ::testing::Test {
protected:
    DomainEventBus& bus() { return m_bus; }

private:
    DomainEventBus m_bus;
};

const DomainEvent kErase = event::DataErasureRequested{"C-261215-1234"};

TEST_F(EventBusTest, PublishingToAnEmptyBusDoesNothing)
{
    bus().publish(kErase);
    EXPECT_EQ(bus().handlerCount(), 0u);
}

TEST_F(EventBusTest, EveryHandlerRunsOncePerPublishBeforeItReturns)
{
    // The handlers hold references to these locals and stay subscribed after the body returns, so
    // nothing may publish during teardown.
    int a = 0, b = 0;
    std::string seen;
    bus().subscribe([&](const DomainEvent& e) {
        ++a;
        // get_if gives null for another event type, so the second publish raises the count but
        // leaves the text alone.
        if (auto* erase = std::get_if<event::DataErasureRequested>(&e))
            seen = erase->candidateId;
    });
    bus().subscribe([&](const DomainEvent&) { ++b; });
    bus().publish(kErase);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(seen, "C-261215-1234");
    bus().publish(event::AssessmentStarted{CandidateRef{"C-1", Date{}}});
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

TEST_F(EventBusTest, UnsubscribeRemovesOnlyAKnownToken)
{
    int calls = 0;
    const std::string token = bus().subscribe([&](const DomainEvent&) { ++calls; });
    EXPECT_NE(bus().subscribe([](const DomainEvent&) {}), token);
    // An unknown token is ignored: both handlers are still there afterwards.
    bus().unsubscribe("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(bus().handlerCount(), 2u);
    bus().publish(kErase);
    EXPECT_EQ(calls, 1);
    bus().unsubscribe(token);
    bus().publish(kErase);
    EXPECT_EQ(calls, 1);
}

// A handler that changes the table while it is delivered affects later publishes only.
TEST_F(EventBusTest, ChangesDuringDeliveryWaitForTheNextPublish)
{
    int lateCalls = 0;
    int victimCalls = 0;
    // Both tokens are known only once subscribe returns, so the handler captures them by reference
    // and reads them at delivery.
    std::string victim;
    std::string self;
    const auto firstOnly = [&](const DomainEvent&) {
        // Subscribe a newcomer, drop the other handler and drop ourselves.
        bus().subscribe([&](const DomainEvent&) { ++lateCalls; });
        bus().unsubscribe(victim);
        // The handler removes itself while it runs, so the bus must keep its callable alive until
        // the call ends.
        bus().unsubscribe(self);
    };
    self = bus().subscribe(firstOnly);
    victim = bus().subscribe([&](const DomainEvent&) { ++victimCalls; });
    bus().publish(kErase);
    EXPECT_EQ(lateCalls, 0);
    EXPECT_EQ(victimCalls, 1) << "the table is taken when publish is called";
    bus().publish(kErase);
    EXPECT_EQ(lateCalls, 1);
    EXPECT_EQ(victimCalls, 1);
    // The first publish adds one handler and removes two, which leaves the newcomer; the second
    // reaches only that one.
    EXPECT_EQ(bus().handlerCount(), 1u);
}

TEST_F(EventBusTest, StampsWithoutAFeedbackHandlerAreStoredAllTheSame)
{
    TrialData data;
    data.stamp(1.0, 1.3, true, 1, std::nullopt);
    EXPECT_EQ(data.stamps.size(), 1u);

    std::vector<std::optional<bool>> heard;
    TrialFeedbackPort port;
    port.setHandler([&](std::optional<bool> c) { heard.push_back(c); });
    data.feedback = &port;
    data.stamp(2.0, 2.4, false, 1, std::nullopt);
    data.stamp(3.0, 3.4, std::nullopt, 2, std::nullopt);
    ASSERT_EQ(heard.size(), 2u);
    // This is a present false, a wrong answer; the next entry is empty, meaning no judgement. The
    // port must keep the two apart.
    EXPECT_EQ(heard[0], false);
    EXPECT_EQ(heard[1], std::nullopt);
    // The first stamp was stored before the port was set and is not replayed: three stored, two
    // heard.
    EXPECT_EQ(data.stamps.size(), 3u);
}

TEST_F(EventBusTest, FeedbackHandlerSeesTheStampAlreadyAppended)
{
    TrialData data;
    size_t countSeen = 0;
    // Both locals start at values the checks reject, so a handler that is never called fails the
    // test.
    bool flagSeen = true;
    TrialFeedbackPort port;
    port.setHandler([&](std::optional<bool>) {
        countSeen = data.stamps.size();
        flagSeen = data.frameDropObserved;
    });
    data.feedback = &port;
    // The ticks are 0.2 apart with 0.05 as second argument. Whatever they leave in the flag, the
    // handler must find it false.
    data.tick(1.0, 0.05);
    data.tick(1.2, 0.05);
    data.stamp(1.0, 1.2, true, 1, std::nullopt);
    EXPECT_EQ(countSeen, 1u);
    EXPECT_FALSE(flagSeen);
}

} // namespace eventbus_test
