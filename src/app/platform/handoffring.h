// A fixed ring that one thread puts into and one other thread takes from, neither of them
// waiting, locking or allocating: the stream's thread hands its reports to the main thread so.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

template <class T, std::size_t N>
class HandOffRing {
    static_assert(N > 0 && (N & (N - 1)) == 0, "the ring's size is a power of two");

public:
    // The putting thread. False when the ring is full: the taker is that far behind, and the item
    // is not put.
    bool put(const T& item)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == N)
            return false;
        m_items[tail % N] = item;
        // Sequentially consistent: a taker that clears its wake-up flag and then looks finds it.
        m_tail.store(tail + 1, std::memory_order_seq_cst);
        return true;
    }

    // The taking thread: the oldest item, none when the ring is empty.
    std::optional<T> take()
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_seq_cst))
            return std::nullopt;
        T item = m_items[head % N];
        m_head.store(head + 1, std::memory_order_release);
        return item;
    }

private:
    std::array<T, N> m_items{};
    // Counts of items put and taken; only their own thread writes each.
    std::atomic<std::size_t> m_tail{0};
    std::atomic<std::size_t> m_head{0};
};
