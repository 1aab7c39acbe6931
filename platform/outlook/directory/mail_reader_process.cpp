#include "directory/mail_reader_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "directory/mail_message.h"
#include "directory/mail_reader_wire.h"
#include "posix/file_descriptor.h"

extern char** environ;

namespace outlook::directory {

namespace {

// The descriptors the reader process finds its two sockets on, the one its requests come in on
// and the one its answers go out on; 0 to 2 stay the program's. One socket both ways woke each
// side whenever the other read: a socket's waiting list is one for reading and writing, and the
// room freed by reading the answers wakes the reader waiting there for its next request.
constexpr int kReaderRequests = 3;
constexpr int kReaderAnswers = 4;

thread_local MailReaderForThisThread::Process* t_reader = nullptr;

// GMime makes and frees some thirty GObjects and hundreds of small blocks a message, more of one
// size at a time than glibc's per-thread cache of freed blocks holds (seven), and the rest went
// through the allocator's shared bins: a search of a store directory spent a tenth more of its
// processor time so. A larger cache is glibc's own setting, read from the environment as the
// process starts; a hundred blocks of each size keep a few megabytes at most.
constexpr std::string_view kReaderTunables = "glibc.malloc.tcache_count=100";

// What posix_spawn takes: the texts and the list of them, ended by null.
struct SpawnEnvironment {
    explicit SpawnEnvironment(std::vector<std::string> variables) : texts(std::move(variables)) {
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

char* const* spawnEnvironment() {
    static SpawnEnvironment environment(readerEnvironment(environ));
    return environment.pointers.data();
}

store::ItemReading readHere(const std::filesystem::path& file) {
    store::ItemReading reading;
    try {
        reading.record = readMailFile(file);
    } catch (...) {
        reading.error = std::current_exception();
    }
    return reading;
}

}  // namespace

class MailReaderForThisThread::Process {
public:
    Process() = default;
    ~Process() { stop(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Hands the files over in turn, as readMailFilesOnThisThread says, until `take` answers false
    // or the reader fails; returns how many were handed over.
    std::size_t readFiles(const std::vector<std::filesystem::path>& files,
                          const store::Folder::TakeReading& take) {
        if (m_givenUp || files.empty()) return 0;
        if (m_pid < 0 && !start()) return giveUp(0);
        std::vector<std::string_view> names;
        names.reserve(files.size());
        for (const std::filesystem::path& file : files) names.push_back(file.native());
        if (!mail_reader::sendFrame(m_requests.get(), mail_reader::requestFrame(names))) {
            return giveUp(0);
        }
        for (std::size_t handed = 0; handed < files.size();) {
            const std::optional<std::string_view> payload = m_receiver.next(m_answers.get());
            if (!payload) return giveUp(handed);
            std::optional<mail_reader::Answer> answer = mail_reader::readAnswer(*payload);
            if (!answer) return giveUp(handed);
            store::ItemReading reading;
            if (auto* record = std::get_if<store::ItemRecord>(&*answer)) {
                reading.record = std::move(*record);
            } else if (auto* error = std::get_if<store::StoreError>(&*answer)) {
                reading.error = std::make_exception_ptr(std::move(*error));
            } else {
                reading = readHere(files[handed]);
            }
            const bool more = take(handed, std::move(reading));
            ++handed;
            if (!more && handed < files.size()) {
                // The rest of the run is not wanted: a reader of its own is started for the
                // next run rather than waiting for this one's.
                stop();
                return handed;
            }
        }
        return files.size();
    }

private:
    bool start() {
        const std::filesystem::path& program = mailReaderProgram();
        if (program.empty()) return false;
        int requestEnds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requestEnds) != 0) return false;
        posix::FileDescriptor requests(requestEnds[0]);
        const posix::FileDescriptor theirRequests(requestEnds[1]);
        int answerEnds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, answerEnds) != 0) return false;
        posix::FileDescriptor answers(answerEnds[0]);
        const posix::FileDescriptor theirAnswers(answerEnds[1]);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
        // dup2 clears close-on-exec on the copy; every other descriptor of ours stays behind,
        // the other threads' reader sockets above all, or a reader would not see its end.
        ::posix_spawn_file_actions_adddup2(&actions, theirRequests.get(), kReaderRequests);
        ::posix_spawn_file_actions_adddup2(&actions, theirAnswers.get(), kReaderAnswers);
        sigset_t none;
        sigset_t all;
        ::sigemptyset(&none);
        ::sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes, &none);
        ::posix_spawnattr_setsigdefault(&attributes, &all);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::string path = program.native();
        char* arguments[] = {path.data(), nullptr};
        pid_t pid = -1;
        const int error =
            ::posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments, spawnEnvironment());
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
        if (error != 0) return false;
        m_pid = pid;
        m_requests = std::move(requests);
        m_answers = std::move(answers);
        return true;
    }

    std::size_t giveUp(std::size_t handed) {
        m_givenUp = true;
        stop();
        return handed;
    }

    // The reader is killed rather than asked to leave: between runs it holds nothing, and the
    // rest of a run stopped early, or of one given up on, is not wanted.
    void stop() {
        if (m_pid < 0) return;
        ::kill(m_pid, SIGKILL);
        m_requests = posix::FileDescriptor();
        m_answers = posix::FileDescriptor();
        m_receiver = mail_reader::FrameReceiver();
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    posix::FileDescriptor m_requests;
    posix::FileDescriptor m_answers;
    mail_reader::FrameReceiver m_receiver;
    pid_t m_pid = -1;
    bool m_givenUp = false;
};

MailReaderForThisThread::MailReaderForThisThread()
    : m_process(std::make_unique<Process>()), m_outer(t_reader) {
    t_reader = m_process.get();
}

MailReaderForThisThread::~MailReaderForThisThread() {
    t_reader = m_outer;
}

void readMailFilesOnThisThread(const std::vector<std::filesystem::path>& files,
                               const store::Folder::TakeReading& take) {
    bool stopped = false;
    const store::Folder::TakeReading handOver = [&](std::size_t k, store::ItemReading reading) {
        stopped = !take(k, std::move(reading));
        return !stopped;
    };
    std::size_t k = t_reader != nullptr ? t_reader->readFiles(files, handOver) : 0;
    for (; k < files.size() && !stopped; ++k) handOver(k, readHere(files[k]));
}

std::vector<std::string> readerEnvironment(char* const* environment) {
    constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
    std::vector<std::string> variables;
    std::string tunables = std::string(kTunables) + std::string(kReaderTunables);
    for (char* const* variable = environment; *variable != nullptr; ++variable) {
        const std::string_view entry = *variable;
        if (entry.starts_with(kTunables)) {
            if (entry.size() > kTunables.size()) {
                tunables += ':';
                tunables += entry.substr(kTunables.size());
            }
        } else {
            variables.emplace_back(entry);
        }
    }
    variables.push_back(std::move(tunables));
    return variables;
}

const std::filesystem::path& mailReaderProgram() {
    static const std::filesystem::path program = [] {
        std::error_code error;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) return std::filesystem::path();
        std::filesystem::path beside =
            (self.parent_path() / TAVIMOR_MAIL_READER_FROM_PROGRAM).lexically_normal();
        if (::access(beside.c_str(), X_OK) != 0) return std::filesystem::path();
        return beside;
    }();
    return program;
}

}  // namespace outlook::directory
