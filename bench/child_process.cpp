/*
 * Runs a command with its standard output on a pipe, collects the lines and takes its time and
 * memory from the wait that reaps it. The order in runChild matters: spawn, close the parent's
 * write end, read to the end, then wait. ok stays false until the wait has succeeded, so callers
 * need to check it before using the figures.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "process_usage.h"

extern char** environ;

namespace bench {

namespace {

// This process's environment with the child's own settings in place of the same names.
std::vector<std::string> environmentFor(const Child& child) {
    std::vector<std::string> all;
    const auto overridden = [&](const char* entry) {
        for (const std::string& own : child.environment) {
            // The '=' is part of what is compared: for LANG=C the length is 5, so LANG=de matches
            // but LANGUAGE=de does not.
            const std::size_t name = own.find('=') + 1;
            if (std::strncmp(entry, own.c_str(), name) == 0) return true;
        }
        return false;
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!overridden(*entry)) all.emplace_back(*entry);
    }
    all.insert(all.end(), child.environment.begin(), child.environment.end());
    return all;
}

// The pointers lead into the strings, which must stay alive and unchanged while the array is used;
// the null marks its end, as posix_spawnp requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ChildRun runChild(const Child& child) {
    ChildRun run;
    int output[2];
    if (child.command.empty() || pipe2(output, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (child.discardErrors) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<std::string> arguments = child.command;
    std::vector<std::string> environment = environmentFor(child);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, arguments[0].c_str(), &actions, nullptr,
                                     pointers(arguments).data(), pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    // If this end stayed open here, the reading below would never see the end of the output.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return run;
    }

    if (FILE* in = fdopen(output[0], "r")) {
        char* line = nullptr;
        std::size_t room = 0;
        for (ssize_t length; (length = getline(&line, &room, in)) > 0;) {
            run.lines.emplace_back(line, static_cast<std::size_t>(length));
        }
        std::free(line);
        std::fclose(in);
    } else {
        close(output[0]);
    }

    // Waiting comes after reading: a child that had filled the pipe would block on its next write
    // and never exit.
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return run;
    }
    // A child killed by a signal is not ok, though its time and memory are still recorded.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.processorSeconds = processorSeconds(usage);
    run.peakResidentMiB = peakResidentMiB(usage);
    return run;
}

std::filesystem::path thisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::filesystem::path besideThisProgram(const std::string& name) {
    return thisProgram().parent_path() / name;
}

}  // namespace bench
