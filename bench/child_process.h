#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Each benchmark measures in child processes, so that every run has a memory and a
// configuration of its own: this program again in a child mode, or a yardstick beside it.
namespace bench {

struct Child {
    // The program (found on PATH unless it has a slash) and its arguments; no shell between.
    std::vector<std::string> command;
    // NAME=value, set for the child over this process's environment.
    std::vector<std::string> environment = {};
    // Its standard error to /dev/null, for a tool that talks there as it works.
    bool discardErrors = false;
};

struct ChildRun {
    // It started and exited with status 0.
    bool ok = false;
    // What it printed on standard output, a line each, the line break kept.
    std::vector<std::string> lines;
    // Its user and system time, and its peak resident set, with those of the children it
    // waited for.
    double processorSeconds = 0;
    double peakResidentMiB = 0;
};

// Starts the child, reads its standard output to the end and waits for it.
ChildRun runChild(const Child& child);

// This program's own file, to run it again in a child mode, and a program built beside it.
std::filesystem::path thisProgram();
std::filesystem::path besideThisProgram(const std::string& name);

}  // namespace bench
