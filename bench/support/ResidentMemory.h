#pragma once

#include <fstream>
#include <string>

// A memory figure of this process in KB from /proc/self/status ("VmRSS:",
// "VmHWM:"); 0 where there is none.
inline double statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size()));
    }
    return 0;
}

// The resident memory of this process in KB.
inline double residentKb()
{
    return statusKb("VmRSS:");
}

// The most this process has had resident so far, in KB.
inline double peakResidentKb()
{
    return statusKb("VmHWM:");
}
