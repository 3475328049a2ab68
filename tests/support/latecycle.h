// Makes a PipeWire stream's blocks look made late: while set, every stream of the program that asks
// the server for its timing (pw_stream_get_time_n) is told its cycle began that much earlier than
// it did, as if the thread that makes the block had been held up past the cycle's end; or, armed
// for the first cycles of the app's next stream, only those are, as a new stream's first cycles
// run late on a busy machine.
//
// Linked into a test program, whose own definition of pw_stream_get_time_n the app's stream calls;
// it asks the client library's through dlsym(RTLD_NEXT).
#pragma once

namespace latecycle {

// The cycles' starts are told this much early from now on; 0 tells them as they are.
void setLateBy(double seconds);
// The first cycles of the app's next stream (named "Pinewick") are told this much early.
void lateForFirst(int cycles, double seconds);
// The timings told since the last call, shifted or not: none means the stream never asked here.
long takeTimings();

} // namespace latecycle
