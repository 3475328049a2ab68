/*
 * While a name is set, passes server-information requests on with a callback of its own, which
 * gives the caller's callback a reply bearing the name set when the request was made.
 */
#include "servername.h"

#include <pulse/introspect.h>

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace {

std::mutex lock;
std::string told;

// A reply asked for while a name was set: the caller's own callback, given that name.
struct Asked {
    pa_server_info_cb_t callback;
    void* userdata;
    std::string name;
};

void renamed(pa_context* context, const pa_server_info* info, void* data)
{
    // Owns the request from here, so both paths below free it.
    const std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
    if (!info) {
        asked->callback(context, info, asked->userdata);
        return;
    }
    // The reply is const, so a shallow copy carries the new name; that pointer is good only until
    // the callback returns.
    pa_server_info copy = *info;
    copy.server_name = asked->name.c_str();
    asked->callback(context, &copy, asked->userdata);
}

} // namespace

namespace servername {

void tell(const std::string& name)
{
    const std::lock_guard guard(lock);
    told = name;
}

} // namespace servername

extern "C" pa_operation* pa_context_get_server_info(pa_context* context, pa_server_info_cb_t callback, void* userdata)
{
    using GetInfo = pa_operation* (*)(pa_context*, pa_server_info_cb_t, void*);
    static const auto real = reinterpret_cast<GetInfo>(dlsym(RTLD_NEXT, "pa_context_get_server_info"));
    std::string name;
    {
        const std::lock_guard guard(lock);
        name = told;
    }
    if (name.empty() || !callback)
        return real(context, callback, userdata);
    auto* asked = new Asked{callback, userdata, std::move(name)};
    pa_operation* o = real(context, &renamed, asked);
    // With no operation, renamed will not run to free the request.
    if (!o)
        delete asked;
    return o;
}
