// Makes one cycle's timing replies from a PulseAudio server look made late, as a server held up
// in a busy moment makes them: once armed, the next reply a stream of the program reads
// (pa_stream_get_timing_info) of a playing stream, and every other reply of the same cycle (the
// same read index), is told as stamped that much later.
//
// Linked into a test program, whose own definition of pa_stream_get_timing_info the app's stream
// calls; it asks the client library's through dlsym(RTLD_NEXT).
#pragma once

namespace latereply {

// The next cycle's replies are told this much later than they were made.
void delayNextCycle(double seconds);
// The replies told late since the last call.
long takeDelayed();

} // namespace latereply
