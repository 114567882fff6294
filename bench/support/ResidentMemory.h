#pragma once

#include <fstream>
#include <string>

// The number after a field's name in one of this process's /proc files;
// 0 where there is none.
inline double procFigure(const char* file, const std::string& field)
{
    std::ifstream lines(file);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size()));
    }
    return 0;
}

// A memory figure of this process in KB from /proc/self/status ("VmRSS:",
// "VmHWM:").
inline double statusKb(const std::string& field)
{
    return procFigure("/proc/self/status", field);
}

// What this process has read so far, in bytes, from /proc/self/io: "rchar:"
// counts every byte read through a system call, "read_bytes:" those the
// disk had to deliver.
inline double readSoFar(const std::string& field)
{
    return procFigure("/proc/self/io", field);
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
