/*
 * Counts each pw_context_new call, then forwards it unchanged, so a call that returns null counts
 * too; reading and zeroing are one atomic exchange, so no concurrent call is lost.
 */
#include "pwcontexts.h"

#include <pipewire/context.h>

#include <atomic>

#include <dlfcn.h>

namespace {

std::atomic_long made{0};

} // namespace

namespace pwcontexts {

long takeMade() { return made.exchange(0); }

} // namespace pwcontexts

extern "C" pw_context* pw_context_new(pw_loop* mainLoop, pw_properties* properties, size_t userDataSize)
{
    using New = pw_context* (*)(pw_loop*, pw_properties*, size_t);
    static const auto real = reinterpret_cast<New>(dlsym(RTLD_NEXT, "pw_context_new"));
    made.fetch_add(1, std::memory_order_relaxed);
    return real(mainLoop, properties, userDataSize);
}
