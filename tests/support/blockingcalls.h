// Counts the allocations, frees and blocking locks on a sound stream's own thread, and tells the
// app's own from those the sound server's client library makes in its own code.
//
// Linked into a test program as a shared library, it stands in for malloc, free and
// pthread_mutex_lock (under AddressSanitizer it takes the sanitizer's allocation hooks instead).
// A thread is counted from the moment the app raises it there (raiseStreamThread, found by its
// name in a program that exports its symbols), as a stream's thread does once when it makes its
// first block; a call counts as the app's when the first code outside
// the C and C++ runtimes on its stack is not the server's client library's (libpulse,
// libpipewire and its modules). With BLOCKINGCALLS_TRACE set, each of the app's calls prints its
// stack on standard error.
#pragma once

namespace blockingcalls {

struct Counts {
    long allocations = 0;
    long frees = 0;
    long locks = 0;
};

struct Tally {
    Counts app;
    Counts library;
    // The threads counted.
    int threads = 0;
};

// Counting starts anew.
void reset();
Tally read();

} // namespace blockingcalls
