#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "store/store.h"

// The workers' room of the read-ahead: the lock, the worker threads and the runs they read. The
// fetching side (read_ahead_store.cpp) keeps its own cursor and reaches this room only through
// start, take, giveBack and drop; the workers only through claim and complete.
//
// A walk goes on from a folder's last item into the next folder of the store's tree, depth
// first, as a search of every folder goes: its first items are read ahead before the fetches
// reach it, so that they find them read instead of waiting for the workers to start there. How
// far the workers may read into a folder the fetches have not reached yet is a few items at
// first, and doubles each time the fetches do go on into the folder read, as they do folder after
// folder in a search of them all; a search of one folder wastes that little at its end.
//
// Invariants, checked where they are relied on (a breach ends the program, as it is a fault here,
// not in the store):
// - the runs queued hold consecutive items of the walk, in order, the first beginning at the
//   item the fetching side asks for next; a run holds items of one folder, and the run after a
//   folder's last begins at the first item of the next folder that has any;
// - a worker names the run it reads by id across an unlock, never by reference: a drop may end
//   the run meanwhile, and the reading is then thrown away by that worker;
// - a run and its records are freed by the worker that made them, so that no thread frees what
//   another allocated (the allocator's arenas would then meet on one lock).
namespace outlook::server::read_ahead {

using Clock = std::chrono::steady_clock;
// What the read-ahead reads the time from; tests hold a clock of their own.
using Now = std::function<Clock::time_point()>;

// The reading of one item, as a fetch would have met it.
using Reading = store::ItemReading;

// What a walk goes on into after a folder: the next folder of the store's tree, depth first;
// null after the last.
using NextFolder = std::function<const store::Folder*(const store::Folder&)>;

// Consecutive items of a folder walked, read by one worker.
struct Run {
    std::uint64_t id = 0;
    std::size_t maker = 0;  // the worker that made it, which frees it too
    const store::Folder* folder = nullptr;
    std::size_t begin = 0;
    std::size_t length = 0;
    Clock::time_point claimed{};    // when its worker began reading it
    std::vector<Reading> readings;  // once ready
    bool ready = false;             // under the queue's lock
};

class RunQueue {
public:
    RunQueue(std::size_t workers, Now now, NextFolder next);
    // Stops the workers, each after the item it is reading, and joins them.
    ~RunQueue();
    RunQueue(const RunQueue&) = delete;
    RunQueue& operator=(const RunQueue&) = delete;

    // From the fetching side, one call at a time.
    //
    // Sets the workers reading the folder's items from `next` on; the workers start at the
    // first walk. A walk under way must have been dropped.
    void start(const store::Folder& folder, std::size_t next);
    // The run that begins at the folder's item `index`, once read, waiting for it if a worker
    // is reading it; null when no worker has claimed it yet, which leaves that item to the fetch
    // and the workers to go on after it. The item is the next of the walk.
    std::unique_ptr<Run> take(const store::Folder& folder, std::size_t index);
    // Whether the walk went on into this folder: its first run, read or being read, is next.
    bool continuesInto(const store::Folder& folder);
    // A run the fetches are done with, back to its maker.
    void giveBack(std::unique_ptr<Run> run);
    // Ends the walk: every run queued goes back to its maker, and a worker reading one stops at
    // its next item.
    void drop();

    // The worker threads running in this process, in every queue; none once each queue ended.
    static std::size_t workersRunning();

private:
    struct Worker {
        std::thread thread;
        std::condition_variable wake;
        bool idle = false;
        std::vector<std::unique_ptr<Run>> spent;  // its runs, to free
    };
    struct Claim {
        std::uint64_t id = 0;
        std::size_t begin = 0;
        std::size_t length = 0;
        const store::Folder* folder = nullptr;
        std::uint64_t generation = 0;
    };

    void work(std::size_t worker);
    std::optional<Claim> claim(std::size_t worker, std::unique_lock<std::mutex>& lock);
    // False when the run was dropped meanwhile; the readings then stay with the caller.
    bool complete(std::uint64_t id, std::vector<Reading>& readings, Clock::duration took);
    bool workToClaim();
    const store::Folder* followingWithItems(const store::Folder& folder) const;
    std::size_t itemsAhead() const;
    std::size_t nextRunLength();
    bool finishesWithinSpin(const Run& run) const;
    void wakeIdleWorker();
    void wakeIfIdle(std::size_t worker);

    const Now m_now;
    const NextFolder m_next;
    const std::size_t m_mostRuns;

    std::mutex m_mutex;
    std::condition_variable m_ready;  // the fetch waits here for a run being read
    // Under m_mutex: the folder the fetches are in, the one the workers claim runs of, its first
    // item no run holds yet, and the runs claimed, in order of their items.
    const store::Folder* m_fetchFolder = nullptr;
    const store::Folder* m_folder = nullptr;
    std::size_t m_nextToClaim = 0;
    std::size_t m_itemCount = 0;
    std::size_t m_runLength = 0;
    std::size_t m_mostAhead = 0;   // items that may be claimed in folders the fetches are not in
    bool m_lastFolder = false;     // the folder claimed is the walk's last
    Clock::duration m_itemTime{};  // the last run's reading time per item
    std::deque<std::unique_ptr<Run>> m_runs;
    std::uint64_t m_lastId = 0;
    bool m_stopping = false;
    bool m_fetchWaiting = false;
    std::vector<Worker> m_workers;
    bool m_started = false;
    // Read by a worker between items without the lock, so that a dropped run stops soon.
    std::atomic<std::uint64_t> m_generation = 0;
    // Counts the runs made ready, for a fetch that spins on one without the lock.
    std::atomic<std::uint64_t> m_completions = 0;
};

}  // namespace outlook::server::read_ahead
