#pragma once
// Peak resident memory of another process of ours, from /proc. Header-only for tests and
// benchmarks alike.

#include <sys/types.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace marlet::testing {

// VmHWM in bytes: the most memory the process has held since it started or since
// resetPeakMemory; 0 when it cannot be read.
inline std::int64_t peakMemoryBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            std::int64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        std::getline(status, key);
    }
    return 0;
}

// Starts a new peak at the present size; false when the kernel does not allow it.
inline bool resetPeakMemory(pid_t pid) {
    std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

}  // namespace marlet::testing
