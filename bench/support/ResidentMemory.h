#pragma once

#include <fstream>
#include <string>

// The resident memory of this process in KB, from /proc; 0 where there is none.
inline double residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}
