#include "server/read_ahead_queue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "directory/mail_reader_process.h"

namespace outlook::server::read_ahead {

namespace {

// Handing a run of items between threads costs a lock and at times a wake; a run must take long
// enough to read that this is small beside it. In a virtual machine a wake of a thread on
// another processor costs tens of microseconds: runs of 1 ms cost a search of 10,000 messages a
// tenth more processor time than runs of 2 ms. And short: the fetches take items faster than one
// worker reads them, so they wait for each run they reach before it is done, which at a walk's
// end is the longest run's reading time. Items are sized alike within a folder, so the time of
// the runs read so far says how many make a run. The first runs of a walk are shorter, so that
// its first fetches do not wait for a long run.
constexpr auto kRunReadingTime = std::chrono::microseconds(2000);
constexpr std::size_t kFirstRunLength = 8;
constexpr std::size_t kShortestRun = 16;
constexpr std::size_t kLongestRun = 128;
// Runs read or being read ahead of the fetches, for each worker: memory for a few runs, not for
// the folder.
constexpr std::size_t kRunsPerWorker = 2;
// Items that may be read into a folder the fetches have not reached, at first: the first two runs
// of a walk. It doubles each time the fetches go on into such a folder, up to what the runs
// waiting may hold.
constexpr std::size_t kFirstItemsAhead = 24;
// How long a fetch spins for a run a worker is about to finish before it sleeps on it; a few
// items' reading. A run that the last one's pace says is further from done is slept on at once:
// where the workers set the pace, as readers of a store directory do, the fetches meet a run
// midway and spinning was a fifth of the fetching thread's time.
constexpr auto kSpinBeforeWaiting = std::chrono::microseconds(50);

std::atomic<std::size_t> g_workersRunning = 0;

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "read-ahead: %s\n", what);
    std::abort();
}

}  // namespace

RunQueue::RunQueue(std::size_t workers, Now now, NextFolder next)
    : m_now(std::move(now)),
      m_next(std::move(next)),
      m_mostRuns(workers * kRunsPerWorker),
      m_workers(workers) {}

RunQueue::~RunQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        ++m_generation;
    }
    for (Worker& worker : m_workers) worker.wake.notify_one();
    for (Worker& worker : m_workers) {
        if (worker.thread.joinable()) worker.thread.join();
    }
}

std::size_t RunQueue::workersRunning() {
    return g_workersRunning.load();
}

void RunQueue::start(const store::Folder& folder, std::size_t next) {
    {
        std::lock_guard lock(m_mutex);
        expect(m_folder == nullptr && m_runs.empty(), "a walk started over one under way");
        m_fetchFolder = &folder;
        m_folder = &folder;
        m_nextToClaim = next;
        m_itemCount = folder.itemCount();
        m_runLength = kFirstRunLength;
        m_mostAhead = kFirstItemsAhead;
        m_lastFolder = false;
        if (!m_started) {
            m_started = true;
            for (std::size_t i = 0; i < m_workers.size(); ++i) {
                g_workersRunning.fetch_add(1);
                m_workers[i].thread = std::thread([this, i] {
                    // One worker alone parses beside no other thread but at times the fetching
                    // one: handing its mail to a reader would only add the handing over.
                    std::optional<directory::MailReaderForThisThread> mailReader;
                    if (m_workers.size() > 1) mailReader.emplace();
                    work(i);
                    g_workersRunning.fetch_sub(1);
                });
            }
        }
        wakeIdleWorker();
    }
}

std::unique_ptr<Run> RunQueue::take(const store::Folder& folder, std::size_t index) {
    std::unique_lock lock(m_mutex);
    if (m_fetchFolder != &folder) {
        // The fetches went on into the next folder, as the walk did: the walk may go further
        // ahead of them into the folder after.
        m_fetchFolder = &folder;
        m_mostAhead = std::min(2 * m_mostAhead, m_mostRuns * kLongestRun);
    }
    if (m_runs.empty()) {
        if (m_folder != &folder) {
            // No run of it was claimed yet: the claims begin there.
            m_folder = &folder;
            m_nextToClaim = 0;
            m_itemCount = folder.itemCount();
            m_runLength = kFirstRunLength;
            m_lastFolder = false;
        }
        m_nextToClaim = std::max(m_nextToClaim, index + 1);
        if (workToClaim()) wakeIdleWorker();
        return nullptr;
    }
    expect(m_runs.front()->folder == &folder && m_runs.front()->begin == index,
           "the run taken does not begin at the item fetched");
    if (!m_runs.front()->ready) {
        if (finishesWithinSpin(*m_runs.front())) {
            const std::uint64_t seen = m_completions.load(std::memory_order_acquire);
            lock.unlock();
            const auto until = Clock::now() + kSpinBeforeWaiting;
            while (m_completions.load(std::memory_order_acquire) == seen && Clock::now() < until) {
            }
            lock.lock();
        }
        m_fetchWaiting = true;
        // Only the fetching side takes runs off the queue, so its front is still this run.
        m_ready.wait(lock, [&] { return m_runs.front()->ready; });
        m_fetchWaiting = false;
    }
    std::unique_ptr<Run> run = std::move(m_runs.front());
    m_runs.pop_front();
    if (workToClaim()) wakeIdleWorker();
    return run;
}

bool RunQueue::continuesInto(const store::Folder& folder) {
    std::lock_guard lock(m_mutex);
    if (!m_runs.empty()) return m_runs.front()->folder == &folder && m_runs.front()->begin == 0;
    // Every run claimed was taken: the claims stand at the end of the folder before it, or moved
    // on into it with none claimed yet.
    if (!m_folder) return false;
    if (m_folder == &folder) return m_nextToClaim == 0;
    return m_nextToClaim >= m_itemCount && followingWithItems(*m_folder) == &folder;
}

void RunQueue::giveBack(std::unique_ptr<Run> run) {
    std::lock_guard lock(m_mutex);
    const std::size_t maker = run->maker;
    m_workers[maker].spent.push_back(std::move(run));
    wakeIfIdle(maker);
}

void RunQueue::drop() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_fetchFolder = nullptr;
    m_folder = nullptr;
    for (std::unique_ptr<Run>& run : m_runs) {
        const std::size_t maker = run->maker;
        m_workers[maker].spent.push_back(std::move(run));
    }
    m_runs.clear();
    for (std::size_t i = 0; i < m_workers.size(); ++i) {
        if (!m_workers[i].spent.empty()) wakeIfIdle(i);
    }
}

const store::Folder* RunQueue::followingWithItems(const store::Folder& folder) const {
    const store::Folder* next = m_next(folder);
    while (next && next->itemCount() == 0) next = m_next(*next);
    return next;
}

// Moves the claims on into the next folder that has items once the one claimed is all claimed.
bool RunQueue::workToClaim() {
    if (!m_folder || m_runs.size() >= m_mostRuns) return false;
    if (m_nextToClaim >= m_itemCount) {
        const store::Folder* next = m_lastFolder ? nullptr : followingWithItems(*m_folder);
        if (!next) {
            m_lastFolder = true;
            return false;
        }
        // The runs keep their length: the fetches find the next folder's first items read
        // ahead, as far as m_mostAhead lets, and begun afresh at every folder, the walk of
        // 50 folders took twice the runs, each a worker's wake and at times the fetch's.
        m_folder = next;
        m_nextToClaim = 0;
        m_itemCount = next->itemCount();
    }
    return m_folder == m_fetchFolder || itemsAhead() < m_mostAhead;
}

std::size_t RunQueue::itemsAhead() const {
    std::size_t items = 0;
    for (const std::unique_ptr<Run>& run : m_runs) {
        if (run->folder != m_fetchFolder) items += run->length;
    }
    return items;
}

std::size_t RunQueue::nextRunLength() {
    const std::size_t length = m_runLength;
    std::size_t timed = kLongestRun;
    if (m_itemTime.count() > 0) {
        timed = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::chrono::duration_cast<Clock::duration>(kRunReadingTime) /
                                     m_itemTime),
            kShortestRun, kLongestRun);
    }
    m_runLength = std::min(length * 2, timed);
    return length;
}

// At the pace of the last run read; a run of a walk's first items, with no pace yet, may.
bool RunQueue::finishesWithinSpin(const Run& run) const {
    if (m_itemTime.count() <= 0) return true;
    const Clock::time_point expected =
        run.claimed + m_itemTime * static_cast<Clock::rep>(run.length);
    return expected - m_now() <= kSpinBeforeWaiting;
}

void RunQueue::wakeIdleWorker() {
    for (Worker& worker : m_workers) {
        if (worker.idle) {
            worker.wake.notify_one();
            return;
        }
    }
}

void RunQueue::wakeIfIdle(std::size_t worker) {
    if (m_workers[worker].idle) m_workers[worker].wake.notify_one();
}

// Waits for a run to claim, freeing the worker's spent runs whenever it wakes; none once the
// queue stops.
std::optional<RunQueue::Claim> RunQueue::claim(std::size_t worker,
                                               std::unique_lock<std::mutex>& lock) {
    Worker& self = m_workers[worker];
    for (;;) {
        if (!self.spent.empty()) {
            std::vector<std::unique_ptr<Run>> spent = std::move(self.spent);
            self.spent.clear();
            lock.unlock();
            spent.clear();
            lock.lock();
            continue;
        }
        if (m_stopping) {
            // Its runs still queued, which no fetch will take now.
            for (std::unique_ptr<Run>& run : m_runs) {
                if (run && run->maker == worker) self.spent.push_back(std::move(run));
            }
            std::erase(m_runs, nullptr);
            if (!self.spent.empty()) continue;
            return std::nullopt;
        }
        if (workToClaim()) break;
        self.idle = true;
        self.wake.wait(lock);
        self.idle = false;
    }
    auto run = std::make_unique<Run>();
    run->id = ++m_lastId;
    run->maker = worker;
    run->folder = m_folder;
    run->begin = m_nextToClaim;
    run->claimed = m_now();
    run->length = std::min(nextRunLength(), m_itemCount - m_nextToClaim);
    if (m_folder != m_fetchFolder) run->length = std::min(run->length, m_mostAhead - itemsAhead());
    expect(m_runs.empty() || (m_runs.back()->folder == run->folder
                                  ? m_runs.back()->begin + m_runs.back()->length == run->begin
                                  : run->begin == 0),
           "a run claimed does not follow the last one");
    m_nextToClaim += run->length;
    const Claim claimed{run->id, run->begin, run->length, m_folder, m_generation.load()};
    m_runs.push_back(std::move(run));
    // Another worker may claim the run after this one.
    if (workToClaim()) wakeIdleWorker();
    return claimed;
}

bool RunQueue::complete(std::uint64_t id, std::vector<Reading>& readings, Clock::duration took) {
    const auto run =
        std::find_if(m_runs.begin(), m_runs.end(),
                     [&](const std::unique_ptr<Run>& queued) { return queued->id == id; });
    // Dropped while it was read: the readings stay with the caller, which made them.
    if (run == m_runs.end()) return false;
    expect((*run)->readings.empty() && !(*run)->ready, "a run completed twice");
    m_itemTime = took / static_cast<Clock::rep>(std::max<std::size_t>(1, readings.size()));
    (*run)->readings = std::move(readings);
    (*run)->ready = true;
    m_completions.fetch_add(1, std::memory_order_release);
    if (m_fetchWaiting) m_ready.notify_one();
    return true;
}

void RunQueue::work(std::size_t worker) {
    std::unique_lock lock(m_mutex);
    while (const std::optional<Claim> claimed = claim(worker, lock)) {
        lock.unlock();
        std::vector<Reading> readings(claimed->length);
        const auto current = [&] {
            return m_generation.load(std::memory_order_relaxed) == claimed->generation;
        };
        const auto start = m_now();
        if (current()) {
            claimed->folder->readRun(claimed->begin, claimed->length,
                                     [&](std::size_t index, Reading reading) {
                                         readings[index - claimed->begin] = std::move(reading);
                                         return current();
                                     });
        }
        const auto took = m_now() - start;
        lock.lock();
        if (!complete(claimed->id, readings, took)) {
            // Not taken: freed here, where it was made, but not under the lock.
            lock.unlock();
            readings = {};
            lock.lock();
        }
    }
}

}  // namespace outlook::server::read_ahead
