// Where the process's allocator takes large blocks from: one setting for the whole process.
#pragma once

enum class LargeBlocks {
    // glibc's own way, which the process starts with: a block is mapped on its own above a
    // threshold that rises to the largest such block freed, so later blocks of that size come
    // from the heaps, which keep the room once they are freed.
    fromTheHeaps,
    // Every block of a mebibyte or more is mapped on its own and goes back to the system once
    // freed; a threshold set by hand no longer rises.
    mappedOnTheirOwn,
};

// Sets it for the process, once, first thing at the program's entry so that every block follows
// it. False when the allocator refuses; the process then keeps the allocator's own way. Under
// AddressSanitizer, whose allocator takes no such setting, it does nothing.
bool setLargeBlocks(LargeBlocks where);

// The app's setting: its entry makes it (the reason is given there), and so do the window
// benchmarks unless they are told otherwise.
inline constexpr LargeBlocks kAppLargeBlocks = LargeBlocks::mappedOnTheirOwn;
