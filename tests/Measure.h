#pragma once
// What an operation takes, for the benchmarks and for the tests that hold a reader to
// the memory it may take: its time on the steady clock or on the processor, and its
// memory as the kernel counts it. What an operation adds at its peak is the peak
// resident set (VmHWM in /proc/self/status), reset to the resident set just before the
// operation by writing 5 to /proc/self/clear_refs, less the resident set before it.
// Memory that earlier work freed but the allocator kept would be taken again unseen, so
// it goes back to the system first (malloc_trim): the figure is the same whatever ran
// before.
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>

namespace bench {

// The seconds `f` takes.
inline double secondsOf(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The seconds `f` takes on a clock of the processor's time.
inline double clockSecondsOf(clockid_t clock, const std::function<void()>& f)
{
    const auto now = [clock] {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    f();
    return now() - start;
}

// The processor seconds `f` takes on this thread.
inline double cpuSecondsOf(const std::function<void()>& f)
{
    return clockSecondsOf(CLOCK_THREAD_CPUTIME_ID, f);
}

// The processor seconds `f` takes in the whole process, every thread it starts included.
inline double processCpuSecondsOf(const std::function<void()>& f)
{
    return clockSecondsOf(CLOCK_PROCESS_CPUTIME_ID, f);
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when missing.
inline long statusKiloBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Makes the peak resident set the resident set now, after the memory freed before went
// back to the system; false where the kernel cannot.
inline bool resetPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// The bytes that `f` adds to the resident set at its peak; -1 where the peak cannot be
// reset.
inline double addedPeakBytes(const std::function<void()>& f)
{
    const bool reset = resetPeak();
    const long before = statusKiloBytes("VmRSS");
    f();
    return reset ? double(statusKiloBytes("VmHWM") - before) * 1024.0 : -1;
}

}
