// Counts the PipeWire contexts the program makes (pw_context_new), each of which starts a data
// thread of its own.
//
// Linked into a test program, whose own definition of pw_context_new the app's stream calls; it
// asks the client library's through dlsym(RTLD_NEXT).
#pragma once

namespace pwcontexts {

// The contexts made since the last call.
long takeMade();

} // namespace pwcontexts
