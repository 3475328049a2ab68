// Makes a PulseAudio server's timing replies look made late, or come late, as a server held up in a
// busy moment or woken late on an idle machine makes them. Three ways, each armed for the next
// replies only:
// - delayNextCycle: the next reply a stream of the program reads (pa_stream_get_timing_info) of a
//   playing stream, and every other reply of the same cycle (the same read index), is told as
//   stamped that much later;
// - delayNextStamp: the next reply a stream reads of a playing stream is told as stamped that much
//   later than it was, its request's stamp as it was (the reply's figures were taken that long
//   before the server stamped it);
// - holdNextReply: the answer to the next request for timing of a playback stream
//   (pa_stream_update_timing_info) reaches its caller that much later.
//
// Linked into a test program, whose own definitions of those two calls the app's stream calls;
// they ask the client library's through dlsym(RTLD_NEXT).
#pragma once

namespace latereply {

// The next cycle's replies are told this much later than they were made.
void delayNextCycle(double seconds);
// The next reply is told stamped this much later than it was, its request as it was.
void delayNextStamp(double seconds);
// The answer to the next request for timing of a playback stream comes this much later.
void holdNextReply(double seconds);
// The replies told late, or held, since the last call.
long takeDelayed();

} // namespace latereply
