#include "server/read_ahead_store.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace outlook::server {

namespace {

using Clock = std::chrono::steady_clock;

// A check dearer than this costs more than the reading it would save; it takes a few such in a
// row to say so, as one alone may have lost the processor to other work.
constexpr auto kCostlyChangeCheck = std::chrono::milliseconds(1);
constexpr int kCostlyChecksToStop = 3;

// Handing a run of items between threads costs a lock and at times a wake; a run must take long
// enough to read that this is small beside it. Items are sized alike within a folder, so the
// time of the runs read so far says how many make a run. The first runs of a walk are shorter,
// so that its first fetches do not wait for a long run.
constexpr auto kRunReadingTime = std::chrono::microseconds(2000);
constexpr std::size_t kFirstRunLength = 8;
constexpr std::size_t kShortestRun = 32;
constexpr std::size_t kLongestRun = 128;
// Runs read or being read ahead of the fetches, for each worker: memory for a few runs, not for
// the folder.
constexpr std::size_t kRunsPerWorker = 2;
// A folder of fewer items than this is read at call time: the workers would hardly start.
constexpr std::size_t kFewestItemsToReadAhead = 16;
// How long a fetch spins for a run a worker is about to finish before it sleeps on it; a few
// items' reading.
constexpr auto kSpinBeforeWaiting = std::chrono::microseconds(50);

// The reading of one item, as a fetch would have met it.
struct Reading {
    std::optional<store::ItemRecord> record;
    std::exception_ptr error;
};

// Consecutive items of the folder being walked, read by one worker.
struct Run {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::vector<Reading> readings;  // set when ready
    std::atomic<bool> ready = false;
};

class ReadAhead {
public:
    ReadAhead(const store::Store& store, std::size_t workers)
        : m_store(store), m_workerCount(workers), m_mostRuns(workers * kRunsPerWorker) {}
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    store::ItemRecord fetch(const store::Folder& folder, std::size_t index);

private:
    static store::ItemRecord hand(Reading& reading);
    void startWalk(const store::Folder& folder, std::size_t next);
    void dropWalk();
    std::unique_ptr<Run> takeRun(std::size_t index, std::unique_ptr<Run> spent);
    bool changeCheckSaysUnchanged();
    bool workToClaim() const;
    std::size_t nextRunLength();
    void work();

    const store::Store& m_store;
    const std::size_t m_workerCount;
    const std::size_t m_mostRuns;

    // The fetching thread's own: the walk as it sees it, and the run it serves fetches from.
    const store::Folder* m_walkFolder = nullptr;
    std::size_t m_expected = 0;  // the index that continues the walk in order
    bool m_walking = false;      // whether the workers read ahead for this walk
    bool m_enabled = true;       // false once every item is to be read at call time
    int m_costlyChecks = 0;      // in a row
    std::unique_ptr<Run> m_serving;

    std::mutex m_mutex;
    std::condition_variable m_claimable;  // workers wait here for a run to claim
    std::condition_variable m_ready;      // the fetch waits here for a run being read
    // Under m_mutex: the folder the workers read, the first item no run holds yet, and the runs
    // claimed, in order of their items. A worker whose generation is gone throws its run away
    // and stops reading it; a change of generation under the lock is seen at once.
    const store::Folder* m_folder = nullptr;
    std::size_t m_nextToClaim = 0;
    std::size_t m_itemCount = 0;
    std::size_t m_runLength = kFirstRunLength;
    Clock::duration m_itemTime{};  // the last run's reading time per item
    std::deque<std::unique_ptr<Run>> m_runs;
    std::vector<std::unique_ptr<Run>> m_spent;
    std::atomic<std::uint64_t> m_generation = 0;
    bool m_stopping = false;
    bool m_fetchWaiting = false;
    std::size_t m_idleWorkers = 0;
    std::vector<std::thread> m_workers;
};

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        ++m_generation;
    }
    m_claimable.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

store::ItemRecord ReadAhead::hand(Reading& reading) {
    if (reading.error) std::rethrow_exception(reading.error);
    return *reading.record;
}

store::ItemRecord ReadAhead::fetch(const store::Folder& folder, std::size_t index) {
    const bool inOrder = m_walkFolder == &folder && index == m_expected;
    m_walkFolder = &folder;
    m_expected = index + 1;
    if (!m_enabled) return folder.item(index);
    if (inOrder && m_serving && index < m_serving->begin + m_serving->length) {
        return hand(m_serving->readings[index - m_serving->begin]);
    }
    std::unique_ptr<Run> spent = std::move(m_serving);
    if (!inOrder) {
        if (m_walking) dropWalk();
        return folder.item(index);
    }
    if (!m_walking) {
        if (folder.itemCount() >= kFewestItemsToReadAhead) startWalk(folder, index + 1);
        return folder.item(index);
    }
    std::unique_ptr<Run> run = takeRun(index, std::move(spent));
    if (!run) return folder.item(index);
    if (!changeCheckSaysUnchanged()) return folder.item(index);
    m_serving = std::move(run);
    return hand(m_serving->readings.front());
}

void ReadAhead::startWalk(const store::Folder& folder, std::size_t next) {
    m_walking = true;
    {
        std::lock_guard lock(m_mutex);
        m_folder = &folder;
        m_nextToClaim = next;
        m_itemCount = folder.itemCount();
        m_runLength = kFirstRunLength;
        if (m_workers.empty()) {
            for (std::size_t i = 0; i < m_workerCount; ++i) {
                m_workers.emplace_back([this] { work(); });
            }
        }
    }
    m_claimable.notify_all();
}

void ReadAhead::dropWalk() {
    m_walking = false;
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_folder = nullptr;
    m_runs.clear();
}

// The run that starts at the item asked for, once read; none if no worker took it yet, which
// leaves that one item to the fetch itself.
std::unique_ptr<Run> ReadAhead::takeRun(std::size_t index, std::unique_ptr<Run> spent) {
    std::unique_lock lock(m_mutex);
    if (spent) m_spent.push_back(std::move(spent));
    if (m_runs.empty()) {
        m_nextToClaim = std::max(m_nextToClaim, index + 1);
        return nullptr;
    }
    Run& front = *m_runs.front();
    if (!front.ready.load(std::memory_order_acquire)) {
        lock.unlock();
        const auto until = Clock::now() + kSpinBeforeWaiting;
        while (!front.ready.load(std::memory_order_acquire) && Clock::now() < until) {
        }
        lock.lock();
        m_fetchWaiting = true;
        m_ready.wait(lock, [&] { return front.ready.load(std::memory_order_relaxed); });
        m_fetchWaiting = false;
    }
    std::unique_ptr<Run> run = std::move(m_runs.front());
    m_runs.pop_front();
    const bool wake = m_idleWorkers > 0 && workToClaim();
    lock.unlock();
    if (wake) m_claimable.notify_one();
    return run;
}

// Whether what was read ahead still stands; from the fetching thread only, as the stores'
// change checks are not made to be called from several at once. It is asked once for each run
// handed to the fetches, after the run was read.
bool ReadAhead::changeCheckSaysUnchanged() {
    const auto start = Clock::now();
    const bool changed = m_store.changedOnDisk();
    const bool costly = Clock::now() - start > kCostlyChangeCheck;
    m_costlyChecks = costly ? m_costlyChecks + 1 : 0;
    if (changed || m_costlyChecks >= kCostlyChecksToStop) {
        m_enabled = false;
        dropWalk();
    }
    return !changed;
}

bool ReadAhead::workToClaim() const {
    return m_folder && m_nextToClaim < m_itemCount && m_runs.size() < m_mostRuns;
}

std::size_t ReadAhead::nextRunLength() {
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

void ReadAhead::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idleWorkers;
        m_claimable.wait(lock, [&] { return m_stopping || workToClaim(); });
        --m_idleWorkers;
        if (m_stopping) return;
        auto claimed = std::make_unique<Run>();
        Run& run = *claimed;
        run.begin = m_nextToClaim;
        run.length = std::min(nextRunLength(), m_itemCount - m_nextToClaim);
        m_nextToClaim += run.length;
        m_runs.push_back(std::move(claimed));
        // The run itself goes if the walk is dropped, so what the reading needs is kept here.
        const std::size_t begin = run.begin;
        const std::size_t length = run.length;
        const store::Folder& folder = *m_folder;
        const std::uint64_t generation = m_generation;
        // Another worker may claim the run after this one.
        if (m_idleWorkers > 0 && workToClaim()) m_claimable.notify_one();
        std::vector<std::unique_ptr<Run>> spent = std::move(m_spent);
        m_spent.clear();
        lock.unlock();
        spent.clear();

        std::vector<Reading> readings(length);
        const auto start = Clock::now();
        for (std::size_t i = 0; i < length; ++i) {
            if (m_generation.load(std::memory_order_relaxed) != generation) break;
            try {
                readings[i].record = folder.item(begin + i);
            } catch (...) {
                readings[i].error = std::current_exception();
            }
        }
        const auto took = Clock::now() - start;

        lock.lock();
        if (generation != m_generation) continue;
        m_itemTime = took / static_cast<Clock::rep>(length);
        run.readings = std::move(readings);
        run.ready.store(true, std::memory_order_release);
        if (m_fetchWaiting) m_ready.notify_one();
    }
}

class ReadAheadFolder final : public store::Folder {
public:
    ReadAheadFolder(const store::Folder& inner, ReadAhead& readAhead,
                    std::unordered_map<const store::Folder*, const ReadAheadFolder*>& wrapped)
        : m_inner(inner), m_readAhead(readAhead) {
        wrapped.emplace(&inner, this);
        for (std::size_t i = 0; i < inner.folderCount(); ++i) {
            m_folders.push_back(
                std::make_unique<ReadAheadFolder>(inner.folder(i), readAhead, wrapped));
        }
    }

    std::string name() const override { return m_inner.name(); }
    std::size_t folderCount() const override { return m_folders.size(); }
    const store::Folder& folder(std::size_t index) const override { return *m_folders.at(index); }
    std::size_t itemCount() const override { return m_inner.itemCount(); }
    store::ItemRecord item(std::size_t index) const override {
        return m_readAhead.fetch(m_inner, index);
    }

private:
    const store::Folder& m_inner;
    ReadAhead& m_readAhead;
    std::vector<std::unique_ptr<ReadAheadFolder>> m_folders;
};

class ReadAheadStore final : public store::Store {
public:
    ReadAheadStore(std::shared_ptr<const store::Store> inner, std::size_t workers)
        : m_inner(std::move(inner)),
          m_readAhead(*m_inner, workers),
          m_root(m_inner->root(), m_readAhead, m_wrapped) {}

    const store::Folder& root() const override { return m_root; }
    const store::Folder& defaultContactsFolder() const override {
        return *m_wrapped.at(&m_inner->defaultContactsFolder());
    }
    bool changedOnDisk() const override { return m_inner->changedOnDisk(); }

private:
    // In this order, so that the workers are joined before the store they read goes.
    std::shared_ptr<const store::Store> m_inner;
    std::unordered_map<const store::Folder*, const ReadAheadFolder*> m_wrapped;
    mutable ReadAhead m_readAhead;
    ReadAheadFolder m_root;
};

}  // namespace

std::shared_ptr<const store::Store> withReadAhead(std::shared_ptr<const store::Store> inner,
                                                  std::size_t workers) {
    if (workers == 0) return inner;
    return std::make_shared<ReadAheadStore>(std::move(inner), workers);
}

std::size_t readAheadWorkers() {
    constexpr std::size_t kMostWorkers = 4;
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (::sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0) {
        cores = static_cast<std::size_t>(CPU_COUNT(&usable));
    }
    return std::min(cores - 1, kMostWorkers);
}

}  // namespace outlook::server
