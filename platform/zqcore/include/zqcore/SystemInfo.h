// zqSystemInfo::ProcessData: the figures of one server process.
#pragma once

#include <cstdint>

class zqSystemInfo {
public:
    struct ProcessData {
        double cpuUsed = 0.0;
        std::uint64_t vmSize = 0;
        std::uint64_t vmPeak = 0;
        std::int32_t pid = 0;
    };
};
