#include "process_usage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

namespace {

// A "Vm...:   1234 kB" line of a process's status, in MiB; 0 when it is missing.
double statusMiB(const std::string& process, const std::string& field) {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
    }
    return 0;
}

// The children of this process that run now, from every thread's list: the stand-in's mail
// reader processes, whose work and memory are the program's own.
std::vector<std::string> runningChildren() {
    std::vector<std::string> children;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        std::string child;
        while (list >> child) children.push_back(child);
    }
    return children;
}

// User and system time of a running process, from its stat line (fields 14 and 15, after the
// parenthesised command name, which may hold spaces).
double runningProcessorSeconds(const std::string& process) {
    std::ifstream stat("/proc/" + process + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A running child's proportional share of memory (Pss): the libraries it maps with this process
// are mostly pages this process holds already, which its resident set would count again.
double withChildren(double own) {
    for (const std::string& child : runningChildren()) {
        std::ifstream rollup("/proc/" + child + "/smaps_rollup");
        std::string line;
        while (std::getline(rollup, line)) {
            if (line.rfind("Pss:", 0) == 0) {
                own += std::stod(line.substr(4)) / 1024;
                break;
            }
        }
    }
    return own;
}

}  // namespace

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double seconds = processorSeconds(usage);
    for (const std::string& child : runningChildren()) seconds += runningProcessorSeconds(child);
    return seconds;
}

double residentMiB() {
    return withChildren(statusMiB("self", "VmRSS"));
}

double peakResidentMiB() {
    return withChildren(statusMiB("self", "VmHWM"));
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
