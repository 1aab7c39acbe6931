#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/store.h"

namespace outlook::directory {

// Threads that parse mail at once in one process wait on each other inside GLib: GLib 2.74 takes
// process-wide locks whenever a GObject ends (its notification and signal-handler locks) and
// GMime makes some thirty GObjects a message, so four threads parsing together cost more than
// twice what one does, and hardly read faster. Each thread that parses beside others, the
// read-ahead's workers when there are several, therefore has the mail files of its runs read in
// a reader process of its own, started at its first run: the same reader in another process shares
// none of those locks. A run's files go to the reader together and its answers come back in large
// pieces, so that the two wait on each other a few times a run, not at every file.
//
// While an object of this class lives, the calling thread's runs of mail files are read in its
// reader process; when it goes, so does the process. Make it on the thread it is for.
class MailReaderForThisThread {
public:
    MailReaderForThisThread();
    ~MailReaderForThisThread();
    MailReaderForThisThread(const MailReaderForThisThread&) = delete;
    MailReaderForThisThread& operator=(const MailReaderForThisThread&) = delete;

    class Process;

private:
    std::unique_ptr<Process> m_process;
    Process* m_outer;
};

// Mail files read in turn, each handed to `take` with its position in `files` and what
// readMailFile(file) gives for it, until `take` answers false: in the thread's reader process
// when it has one, else here. A reader that cannot be started, or that
// stops answering, leaves the rest of the files, and its thread's later runs, read here.
void readMailFilesOnThisThread(const std::vector<std::filesystem::path>& files,
                               const store::Folder::TakeReading& take);

// The reader program, installed beside the program's own (in the libexec folder, as the build
// folder lays it out too); empty when there is none.
const std::filesystem::path& mailReaderProgram();

// The environment a reader starts with: `environment` (the program's, null-ended) with the
// reader's allocator tunables in GLIBC_TUNABLES, before any of the program's own there, which
// glibc lets override them.
std::vector<std::string> readerEnvironment(char* const* environment);

}  // namespace outlook::directory
