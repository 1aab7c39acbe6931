#include "server/read_ahead_store.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace outlook::server {

namespace {

// A check dearer than this costs more than the reading it would save; it takes a few such in a
// row to say so, as one alone may have lost the processor to other work.
constexpr auto kCostlyChangeCheck = std::chrono::milliseconds(1);
constexpr int kCostlyChecksToStop = 3;

// Items read ahead of the last one fetched, for each worker: enough that the workers read a few
// each time they wake, few enough that a folder of large messages stays small. The window is
// filled again once half of it was fetched, so that the workers wake once for many items
// rather than once for each.
constexpr std::size_t kWindowPerWorker = 4;

// The reading of one item, as a fetch would have met it.
struct Reading {
    bool done = false;
    std::optional<store::ItemRecord> record;
    std::exception_ptr error;
};

class ReadAhead {
public:
    ReadAhead(const store::Store& store, std::size_t workers)
        : m_store(store), m_workerCount(workers), m_window(workers * kWindowPerWorker) {}
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    store::ItemRecord fetch(const store::Folder& folder, std::size_t index);

private:
    void forgetReadings();
    void queueWindow();
    void work();
    bool changeCheckSaysUnchanged();

    const store::Store& m_store;
    const std::size_t m_workerCount;
    const std::size_t m_window;

    std::mutex m_mutex;
    std::condition_variable m_queued;  // workers wait here for work
    std::condition_variable m_read;    // the fetch waits here for a worker's reading
    bool m_enabled = true;             // false once every item is to be read at call time
    bool m_stopping = false;
    int m_costlyChecks = 0;  // in a row
    // The folder being walked, the last item fetched from it, and the next one to queue.
    const store::Folder* m_folder = nullptr;
    std::optional<std::size_t> m_last;
    std::size_t m_nextToQueue = 0;
    // Readings of the items after m_last, queued, under way or done; a worker whose generation
    // is gone throws its reading away.
    std::map<std::size_t, Reading> m_readings;
    std::deque<std::size_t> m_queue;
    std::uint64_t m_generation = 0;
    std::vector<std::thread> m_workers;
};

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_queued.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

store::ItemRecord ReadAhead::fetch(const store::Folder& folder, std::size_t index) {
    std::unique_lock lock(m_mutex);
    if (!m_enabled) {
        lock.unlock();
        return folder.item(index);
    }
    const bool inOrder = m_folder == &folder && m_last && index == *m_last + 1;
    if (!inOrder || !m_readings.contains(index)) {
        forgetReadings();
        m_folder = &folder;
        m_last = index;
        if (inOrder) {
            m_nextToQueue = index + 1;
            queueWindow();
        }
        lock.unlock();
        return folder.item(index);
    }
    // An item no worker has taken yet is read here and now, rather than waited for.
    if (!m_queue.empty() && m_queue.front() == index) {
        m_queue.pop_front();
        m_readings.erase(index);
        m_last = index;
        queueWindow();
        lock.unlock();
        return folder.item(index);
    }
    m_read.wait(lock, [&] { return m_readings.at(index).done; });
    Reading reading = std::move(m_readings.at(index));
    m_readings.erase(index);
    m_last = index;
    queueWindow();
    lock.unlock();

    if (!changeCheckSaysUnchanged()) return folder.item(index);
    if (reading.error) std::rethrow_exception(reading.error);
    return std::move(*reading.record);
}

// Whether what was read ahead still stands; from the fetching thread only, as the stores'
// change checks are not made to be called from several at once.
bool ReadAhead::changeCheckSaysUnchanged() {
    const auto start = std::chrono::steady_clock::now();
    const bool changed = m_store.changedOnDisk();
    const bool costly = std::chrono::steady_clock::now() - start > kCostlyChangeCheck;
    m_costlyChecks = costly ? m_costlyChecks + 1 : 0;
    if (changed || m_costlyChecks >= kCostlyChecksToStop) {
        std::lock_guard lock(m_mutex);
        m_enabled = false;
        forgetReadings();
    }
    return !changed;
}

void ReadAhead::forgetReadings() {
    ++m_generation;
    m_readings.clear();
    m_queue.clear();
}

void ReadAhead::queueWindow() {
    const std::size_t count = m_folder->itemCount();
    const std::size_t queuedBefore = m_queue.size();
    if (m_nextToQueue <= *m_last + m_window / 2 + 1) {
        while (m_nextToQueue < count && m_nextToQueue <= *m_last + m_window) {
            m_readings.try_emplace(m_nextToQueue);
            m_queue.push_back(m_nextToQueue++);
        }
    }
    if (m_queue.size() == queuedBefore) return;
    if (m_workers.empty()) {
        for (std::size_t i = 0; i < m_workerCount; ++i) m_workers.emplace_back([this] { work(); });
    }
    // A worker for each item queued, up to all of them.
    for (std::size_t i = queuedBefore; i < m_queue.size(); ++i) m_queued.notify_one();
}

void ReadAhead::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) return;
        const std::size_t index = m_queue.front();
        m_queue.pop_front();
        const store::Folder& folder = *m_folder;
        const std::uint64_t generation = m_generation;
        lock.unlock();
        Reading reading;
        try {
            reading.record = folder.item(index);
        } catch (...) {
            reading.error = std::current_exception();
        }
        reading.done = true;
        lock.lock();
        if (generation != m_generation) continue;
        m_readings.at(index) = std::move(reading);
        m_read.notify_all();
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
    return std::make_shared<ReadAheadStore>(std::move(inner), workers);
}

std::size_t usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&cores));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace outlook::server
