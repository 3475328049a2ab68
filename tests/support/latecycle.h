// Makes a PipeWire stream's blocks look made late: while set, every stream of the program that asks
// the server for its timing (pw_stream_get_time_n) is told its cycle began that much earlier than
// it did, as if the thread that makes the block had been held up past the cycle's end; or, armed
// for the first cycles of the app's next stream, only those are, as a new stream's first cycles
// run late on a busy machine. Or holds the app's stream up for real within each cycle, before it
// takes its block (pw_stream_dequeue_buffer).
//
// Linked into a test program, whose own definitions of pw_stream_get_time_n and
// pw_stream_dequeue_buffer the app's stream calls; they call the client library's through
// dlsym(RTLD_NEXT).
#pragma once

namespace latecycle {

// The cycles' starts are told this much early from now on; 0 tells them as they are.
void setLateBy(double seconds);
// The first cycles of the app's next stream (named "Pinewick") are told this much early.
void lateForFirst(int cycles, double seconds);
// From now on the app's stream (named "Pinewick") is held up this long in every cycle before it
// takes its block, as a busy machine holds up the thread that makes it; 0 holds it no more.
void holdEachBlock(double seconds);
// The blocks held up since the last call.
long takeHeld();
// The timings told since the last call, shifted or not: none means the stream never asked here.
long takeTimings();

} // namespace latecycle
