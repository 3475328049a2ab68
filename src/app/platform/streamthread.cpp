/*
 * Reads the steady system clock as seconds in a double and moves the calling thread from ordinary
 * to first-in, first-out real-time scheduling.
 */
#include "streamthread.h"

#include <ctime>

#include <pthread.h>
#include <sched.h>

double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void raiseStreamThread()
{
    // Below the servers' own threads (88 on Debian's configuration), above everything ordinary.
    constexpr int kPriority = 70;
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0 || policy != SCHED_OTHER)
        return;
    param.sched_priority = kPriority;
    // Where the process lacks the right, the call fails and the thread keeps its ordinary
    // scheduling.
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}
