#pragma once
// This process's resident memory, read from /proc/self/status, and the bytes
// its heap holds in use.
#include <malloc.h>

#include <fstream>
#include <string>

namespace bench {

// The value of a "Key:  N kB" line in KiB; -1 when there is none.
inline long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

inline long PeakRssKiB() { return StatusKiB("VmHWM"); }
inline long RssKiB() { return StatusKiB("VmRSS"); }

// Sets the peak back to the current resident size; false where the kernel
// does not allow it.
inline bool ResetPeakRss()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

// Bytes of the heap in use now: unlike the resident size, it grows with what
// a structure holds even when freed memory is reused for it.
inline long HeapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

} // namespace bench
