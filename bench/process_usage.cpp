#include "process_usage.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace bench {

namespace {

// A "Vm...:   1234 kB" line of /proc/self/status, in MiB; 0 when it is missing.
double statusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
    }
    return 0;
}

}  // namespace

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return processorSeconds(usage);
}

double residentMiB() {
    return statusMiB("VmRSS");
}

double peakResidentMiB() {
    return statusMiB("VmHWM");
}

bool resetPeakResident() {
    // Writing 5 to clear_refs resets VmHWM to the current resident set (Linux 4.0 and later).
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

double processorSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakResidentMiB(const rusage& usage) {
    // ru_maxrss is in KiB on Linux.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace bench
