#pragma once

#include <pthread.h>

#include <ctime>
#include <thread>

namespace bench {

// The CPU time a thread has used, in seconds; 0 where it cannot be read.
inline double ThreadCpuSeconds(std::thread& thread) {
    clockid_t clock{};
    timespec now{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &now) != 0) {
        return 0;
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace bench
