#include "server/read_ahead_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "posix/usable_cores.h"

namespace outlook::server {

namespace {

using read_ahead::Clock;
using read_ahead::Reading;
using read_ahead::Run;
using read_ahead::RunQueue;

// A check dearer than this costs more than the reading it would save; it takes a few such in a
// row to say so, as one alone may have lost the processor to other work.
constexpr auto kCostlyChangeCheck = std::chrono::milliseconds(1);
constexpr int kCostlyChecksToStop = 3;
// A folder of fewer items than this is read at call time: the workers would hardly start.
constexpr std::size_t kFewestItemsToReadAhead = 16;
// Items that one thread reads faster than this are read at call time: handing over an item read
// ahead (a copy of its record and a turn of the queue's lock) costs about as much, and the workers
// would only add their processor time. It takes two such reads in a row to start the workers,
// as one slow read alone may only have lost the processor to other work; a walk whose reads turn
// costly (records no longer cached) starts them there.
constexpr auto kCheapestReadWorthReadingAhead = std::chrono::microseconds(5);
constexpr int kCostlyReadsToReadAhead = 2;

// The fetching side: where the walk stands, and the run it serves fetches from. Its lock is its
// own, taken before the queue's and never while holding it.
class Cursor {
public:
    Cursor(const store::Store& store, RunQueue& queue, read_ahead::Now now)
        : m_store(store), m_queue(queue), m_now(std::move(now)) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    store::ItemRecord fetch(const store::Folder& folder, std::size_t index);
    bool changedOnDisk();

private:
    static store::ItemRecord hand(const Reading& reading);
    bool serves(const store::Folder& folder, std::size_t index) const;
    void giveBackServed();
    void dropWalk();
    bool changeCheckSaysUnchanged();
    store::ItemRecord readTimed(const store::Folder& folder, std::size_t index);

    const store::Store& m_store;
    RunQueue& m_queue;
    const read_ahead::Now m_now;

    std::mutex m_mutex;
    const store::Folder* m_walkFolder = nullptr;
    std::size_t m_expected = 0;  // the index that continues the walk in order
    bool m_walking = false;      // whether the workers read ahead for this walk
    bool m_enabled = true;       // false once every item is to be read at call time
    int m_costlyChecks = 0;      // in a row
    int m_costlyReads = 0;       // at call time, in a row
    std::unique_ptr<Run> m_serving;
};

Cursor::~Cursor() {
    giveBackServed();
}

store::ItemRecord Cursor::hand(const Reading& reading) {
    if (reading.error) std::rethrow_exception(reading.error);
    // A copy: the record itself goes back with its run to the worker that made it.
    return *reading.record;
}

bool Cursor::serves(const store::Folder& folder, std::size_t index) const {
    return m_serving && m_serving->folder == &folder && index >= m_serving->begin &&
           index < m_serving->begin + m_serving->length;
}

void Cursor::giveBackServed() {
    if (m_serving) m_queue.giveBack(std::move(m_serving));
}

void Cursor::dropWalk() {
    giveBackServed();
    if (m_walking) m_queue.drop();
    m_walking = false;
}

store::ItemRecord Cursor::fetch(const store::Folder& folder, std::size_t index) {
    std::lock_guard lock(m_mutex);
    // A walk's next folder's first item is in order too when the walk went on into that folder.
    const bool inOrder = (m_walkFolder == &folder && index == m_expected) ||
                         (m_walking && index == 0 && m_queue.continuesInto(folder));
    m_walkFolder = &folder;
    m_expected = index + 1;
    if (!m_enabled) {
        giveBackServed();
        return folder.item(index);
    }
    if (inOrder && serves(folder, index)) {
        return hand(m_serving->readings[index - m_serving->begin]);
    }
    if (!inOrder) {
        dropWalk();
        m_costlyReads = 0;
        return readTimed(folder, index);
    }
    giveBackServed();
    if (!m_walking) {
        store::ItemRecord record = readTimed(folder, index);
        if (folder.itemCount() >= kFewestItemsToReadAhead &&
            m_costlyReads >= kCostlyReadsToReadAhead) {
            m_queue.start(folder, index + 1);
            m_walking = true;
        }
        return record;
    }
    std::unique_ptr<Run> run = m_queue.take(folder, index);
    if (!run) return folder.item(index);
    m_serving = std::move(run);
    if (!changeCheckSaysUnchanged()) return folder.item(index);
    return hand(m_serving->readings.front());
}

store::ItemRecord Cursor::readTimed(const store::Folder& folder, std::size_t index) {
    const auto start = m_now();
    store::ItemRecord record = folder.item(index);
    const bool costly = m_now() - start >= kCheapestReadWorthReadingAhead;
    m_costlyReads = costly ? m_costlyReads + 1 : 0;
    return record;
}

bool Cursor::changedOnDisk() {
    std::lock_guard lock(m_mutex);
    return m_store.changedOnDisk();
}

// Whether what was read ahead still stands; asked once for each run handed to the fetches,
// after the run was read, from under the cursor's lock, as the stores' change checks are not
// made to be called from several threads at once.
bool Cursor::changeCheckSaysUnchanged() {
    const auto start = m_now();
    const bool changed = m_store.changedOnDisk();
    const bool costly = m_now() - start > kCostlyChangeCheck;
    m_costlyChecks = costly ? m_costlyChecks + 1 : 0;
    if (changed) {
        m_enabled = false;
        dropWalk();
        return false;
    }
    if (m_costlyChecks >= kCostlyChecksToStop) {
        // The run in hand was checked and stands for the item it is taken for; the others are
        // read at their fetches, like every item from here on.
        m_enabled = false;
        m_queue.drop();
        m_walking = false;
    }
    return true;
}

std::string noSuchFolderText(const std::string& folderName, std::size_t index) {
    return "La carpeta \"" + folderName + "\" no tiene subcarpeta " + std::to_string(index + 1);
}

class ReadAheadFolder final : public store::Folder {
public:
    // Adds the inner folders, depth first, to `order`.
    ReadAheadFolder(const store::Folder& inner, Cursor& cursor,
                    std::unordered_map<const store::Folder*, const ReadAheadFolder*>& wrapped,
                    std::vector<const store::Folder*>& order)
        : m_inner(inner), m_cursor(cursor) {
        wrapped.emplace(&inner, this);
        order.push_back(&inner);
        for (std::size_t i = 0; i < inner.folderCount(); ++i) {
            m_folders.push_back(
                std::make_unique<ReadAheadFolder>(inner.folder(i), cursor, wrapped, order));
        }
    }

    std::string name() const override { return m_inner.name(); }
    std::size_t folderCount() const override { return m_folders.size(); }
    const store::Folder& folder(std::size_t index) const override {
        if (index >= m_folders.size()) throw store::StoreError(noSuchFolderText(name(), index));
        return *m_folders[index];
    }
    std::size_t itemCount() const override { return m_inner.itemCount(); }
    store::ItemRecord item(std::size_t index) const override {
        return m_cursor.fetch(m_inner, index);
    }

private:
    const store::Folder& m_inner;
    Cursor& m_cursor;
    std::vector<std::unique_ptr<ReadAheadFolder>> m_folders;
};

class ReadAheadStore final : public store::Store {
public:
    ReadAheadStore(std::shared_ptr<const store::Store> inner, std::size_t workers,
                   read_ahead::Now now)
        : m_inner(std::move(inner)),
          m_queue(workers, now, [this](const store::Folder& folder) { return following(folder); }),
          m_cursor(*m_inner, m_queue, now),
          m_root(m_inner->root(), m_cursor, m_wrapped, m_order) {
        for (std::size_t i = 0; i < m_order.size(); ++i) m_place.emplace(m_order[i], i);
    }

    const store::Folder& root() const override { return m_root; }
    const store::Folder& defaultContactsFolder() const override {
        const auto found = m_wrapped.find(&m_inner->defaultContactsFolder());
        if (found == m_wrapped.end()) {
            std::fputs("read-ahead: the default contacts folder is not in the store's tree\n",
                       stderr);
            std::abort();
        }
        return *found->second;
    }
    bool changedOnDisk() const override { return m_cursor.changedOnDisk(); }

private:
    // The inner folder after this one in a walk of the tree, depth first, as the window walks it.
    const store::Folder* following(const store::Folder& folder) const {
        const std::size_t next = m_place.at(&folder) + 1;
        return next < m_order.size() ? m_order[next] : nullptr;
    }

    // In this order: the cursor gives its run back before the workers are joined, and they are
    // joined before the store they read goes.
    std::shared_ptr<const store::Store> m_inner;
    std::unordered_map<const store::Folder*, const ReadAheadFolder*> m_wrapped;
    // Set up before the first walk starts the workers, and only read from then on.
    std::vector<const store::Folder*> m_order;
    std::unordered_map<const store::Folder*, std::size_t> m_place;
    RunQueue m_queue;
    mutable Cursor m_cursor;
    ReadAheadFolder m_root;
};

}  // namespace

std::shared_ptr<const store::Store> withReadAhead(std::shared_ptr<const store::Store> inner,
                                                  std::size_t workers, read_ahead::Now now) {
    if (workers == 0) return inner;
    return std::make_shared<ReadAheadStore>(std::move(inner), workers, std::move(now));
}

std::size_t readAheadWorkers() {
    // The fetching thread waits for its runs often enough that on two cores a second worker
    // cut the wall time of a search by a quarter, for the same processor time.
    constexpr std::size_t kMostWorkers = 4;
    const std::size_t cores = posix::usableCores();
    return cores < 2 ? 0 : std::min(cores, kMostWorkers);
}

std::size_t readAheadWorkersRunning() {
    return RunQueue::workersRunning();
}

}  // namespace outlook::server
