#pragma once
// What an operation takes: its time on the steady clock or on the processor, and its
// memory as the kernel counts it. What an operation adds at its peak is the peak
// resident set (VmHWM in /proc/self/status), reset to the resident set just before the
// operation by writing 5 to /proc/self/clear_refs, less the resident set before it.
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

namespace bench {

// The seconds `f` takes.
inline double secondsOf(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor seconds `f` takes on this thread.
inline double cpuSecondsOf(const std::function<void()>& f)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    f();
    return now() - start;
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

// Makes the peak resident set the resident set now; false where the kernel cannot.
inline bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// What `f` adds to the resident set at its peak, in megabytes; -1 where the kernel cannot
// reset the peak.
inline double peakAddedMegaBytes(const std::function<void()>& f)
{
    const long before = statusKiloBytes("VmRSS");
    if (!resetPeak())
        return -1;
    f();
    return double(statusKiloBytes("VmHWM") - before) / 1024.0;
}

}
