// Makes a PulseAudio server tell another name of itself, as another version of it would: while
// set, every server-information reply the program asks for (pa_context_get_server_info) names
// the server so.
//
// Linked into a test program, whose own definition of pa_context_get_server_info the app's stream
// calls; it asks the client library's through dlsym(RTLD_NEXT).
#pragma once

#include <string>

namespace servername {

// The name told from now on; empty: the server's own.
void tell(const std::string& name);

} // namespace servername
