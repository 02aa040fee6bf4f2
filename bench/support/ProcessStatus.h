// What the kernel tells of this process: the memory figures that benchmarks report as counters.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// The value of a "VmHWM:" style line of /proc/self/status, in KiB; 0 when it is missing.
inline long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0)
            return std::strtol(line.c_str() + n, nullptr, 10);
    return 0;
}

} // namespace bench
