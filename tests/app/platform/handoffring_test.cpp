#include "handoffring.h"

#include <gtest/gtest.h>

#include <thread>

namespace handoffring_test {

// The main thread held up while the stream reports on: the ring takes what it has room for and
// refuses the rest, and gives back what it took in order, around its end again and again.
TEST(HandOffRing, KeepsOrderAndRefusesWhenFull)
{
    HandOffRing<int, 4> ring;
    EXPECT_FALSE(ring.take());
    int next = 0;
    int expected = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(ring.put(next++));
        EXPECT_FALSE(ring.put(-1));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ring.take(), expected++);
        EXPECT_TRUE(ring.put(next++));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ring.take(), expected++);
    }
    while (const std::optional<int> v = ring.take())
        EXPECT_EQ(*v, expected++);
    EXPECT_EQ(expected, next);
}

// One thread puts while another takes: every item put arrives once, in order.
TEST(HandOffRing, HandsEveryItemOverBetweenTwoThreads)
{
    HandOffRing<long, 64> ring;
    constexpr long kItems = 200'000;
    std::thread putter([&] {
        for (long i = 0; i < kItems; ++i)
            while (!ring.put(i))
                std::this_thread::yield();
    });
    long expected = 0;
    while (expected < kItems) {
        if (const std::optional<long> v = ring.take()) {
            ASSERT_EQ(*v, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    putter.join();
    EXPECT_FALSE(ring.take());
}

} // namespace handoffring_test
