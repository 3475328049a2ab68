#include "blockingcalls.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it; GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#else
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}
#endif

namespace {

enum class Kind { allocation, free, lock };

struct Counter {
    std::atomic_long allocations{0};
    std::atomic_long frees{0};
    std::atomic_long locks{0};

    void add(Kind kind)
    {
        switch (kind) {
        case Kind::allocation: allocations.fetch_add(1, std::memory_order_relaxed); break;
        case Kind::free: frees.fetch_add(1, std::memory_order_relaxed); break;
        case Kind::lock: locks.fetch_add(1, std::memory_order_relaxed); break;
        }
    }
    blockingcalls::Counts read() const { return {allocations.load(), frees.load(), locks.load()}; }
    void reset()
    {
        allocations = 0;
        frees = 0;
        locks = 0;
    }
};

Counter appCounts;
Counter libraryCounts;
std::atomic_int threadsCounted{0};

// Static TLS: reading it never allocates, not even on a thread's first call.
__attribute__((tls_model("initial-exec"))) thread_local bool counted = false;
__attribute__((tls_model("initial-exec"))) thread_local bool busy = false;

using MutexLock = int (*)(pthread_mutex_t*);
using GetSchedParam = int (*)(pthread_t, int*, sched_param*);
MutexLock realMutexLock = nullptr;
GetSchedParam realGetSchedParam = nullptr;

bool contains(const char* s, const char* part) { return s && std::strstr(s, part); }

bool runtime(const char* file)
{
    for (const char* part : {"/libc.so", "/libstdc++", "/libgcc_s", "/libasan", "/libubsan", "/ld-linux", "libblockingcalls"})
        if (contains(file, part))
            return true;
    return false;
}

bool serverLibrary(const char* file)
{
    for (const char* part : {"/libpulse", "/libpipewire", "/spa-0.2/", "/pipewire-0.3/"})
        if (contains(file, part))
            return true;
    return false;
}

// The first code on the calling stack outside the runtimes; false when there is none.
bool caller(Dl_info& info)
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    for (int i = 1; i < n; ++i) {
        info = Dl_info{};
        if (dladdr(static_cast<char*>(frames[i]) - 1, &info) && !runtime(info.dli_fname))
            return true;
    }
    return false;
}

// True when the call was made by the app's code (its own, or Qt called from it).
bool madeByApp()
{
    Dl_info info{};
    return caller(info) && !serverLibrary(info.dli_fname);
}

void note(Kind kind)
{
    if (!counted || busy)
        return;
    busy = true;
    const bool app = madeByApp();
    (app ? appCounts : libraryCounts).add(kind);
    static const bool trace = getenv("BLOCKINGCALLS_TRACE");
    if (app && trace) {
        void* frames[24];
        const int n = backtrace(frames, 24);
        dprintf(2, "---- %d tid %ld\n", int(kind), long(gettid()));
        backtrace_symbols_fd(frames, n, 2);
    }
    busy = false;
}

#if defined(__SANITIZE_ADDRESS__)
void onMalloc(const volatile void*, std::size_t) { note(Kind::allocation); }
void onFree(const volatile void* p)
{
    if (p)
        note(Kind::free);
}
#endif

__attribute__((constructor)) void install()
{
    realMutexLock = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    realGetSchedParam = reinterpret_cast<GetSchedParam>(dlsym(RTLD_NEXT, "pthread_getschedparam"));
    // The unwinder loads its library on its first use: once here, not on a counted thread.
    void* frames[4];
    backtrace(frames, 4);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
#endif
}

} // namespace

namespace blockingcalls {

void reset()
{
    appCounts.reset();
    libraryCounts.reset();
}

Tally read() { return {appCounts.read(), libraryCounts.read(), threadsCounted.load()}; }

} // namespace blockingcalls

extern "C" {

#if !defined(__SANITIZE_ADDRESS__)
void* malloc(std::size_t size)
{
    note(Kind::allocation);
    return __libc_malloc(size);
}

void free(void* p)
{
    if (p)
        note(Kind::free);
    __libc_free(p);
}

void* calloc(std::size_t n, std::size_t size)
{
    note(Kind::allocation);
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size)
{
    note(Kind::allocation);
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    note(Kind::allocation);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    note(Kind::allocation);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    note(Kind::allocation);
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
#endif

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    note(Kind::lock);
    if (!realMutexLock)
        realMutexLock = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return realMutexLock(mutex);
}

// A stream's thread asks for its scheduling once, through raiseStreamThread, when it makes its
// first block: from then on the thread is counted. (The program exports its symbols, so the
// function is found by its name; a test's own recorder raises its thread otherwise.)
int pthread_getschedparam(pthread_t thread, int* policy, sched_param* param)
{
    if (!realGetSchedParam)
        realGetSchedParam = reinterpret_cast<GetSchedParam>(dlsym(RTLD_NEXT, "pthread_getschedparam"));
    if (!counted && pthread_equal(thread, pthread_self()) && !busy) {
        busy = true;
        Dl_info info{};
        const bool byStream = caller(info) && info.dli_sname && std::strcmp(info.dli_sname, "_Z17raiseStreamThreadv") == 0;
        busy = false;
        if (byStream) {
            counted = true;
            threadsCounted.fetch_add(1);
        }
    }
    return realGetSchedParam(thread, policy, param);
}

} // extern "C"
