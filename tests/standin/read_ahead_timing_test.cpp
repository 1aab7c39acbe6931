#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/read_ahead_store.h"
#include "store/store.h"

// The read-ahead's timing paths, driven by a store in memory whose reads wait at a gate the test
// holds, and a clock that moves only when its change check or a read on the test's own thread says
// it took time.
namespace {

using outlook::server::read_ahead::Clock;
using outlook::store::Folder;
using outlook::store::ItemRecord;
using outlook::store::Store;
using namespace std::chrono_literals;

constexpr std::size_t kWorkers = 4;
constexpr std::size_t kItems = 2000;

class HeldClock {
public:
    Clock::time_point now() const { return Clock::time_point(Clock::duration(m_ticks.load())); }
    void advance(Clock::duration by) { m_ticks += by.count(); }

private:
    std::atomic<Clock::rep> m_ticks{1};
};

// Who read an item, and how many change checks had been made by then.
struct ItemRead {
    std::size_t index = 0;
    std::thread::id thread;
    std::size_t checksBefore = 0;
};

class GatedStore final : public Store, public Folder {
public:
    explicit GatedStore(HeldClock& clock)
        : m_clock(clock), m_fetchingThread(std::this_thread::get_id()) {}

    // Folder: one folder, the root itself.
    std::string name() const override { return "Bandeja"; }
    std::size_t folderCount() const override { return 0; }
    const Folder& folder(std::size_t) const override { throw outlook::store::StoreError("none"); }
    std::size_t itemCount() const override { return kItems; }
    ItemRecord item(std::size_t index) const override {
        std::unique_lock lock(m_mutex);
        m_reads.push_back({index, std::this_thread::get_id(), m_checks});
        // Only the fetching thread's reads move the clock: the workers' would meet its change
        // checks' timing.
        if (std::this_thread::get_id() == m_fetchingThread) m_clock.advance(m_readCost);
        m_changedState.notify_all();
        m_changedState.wait(lock, [&] { return index < m_gateFrom; });
        ItemRecord record;
        record.subject = "v" + std::to_string(m_version) + " " + std::to_string(index);
        return record;
    }

    // Store.
    const Folder& root() const override { return *this; }
    const Folder& defaultContactsFolder() const override { return *this; }
    bool changedOnDisk() const override {
        std::lock_guard lock(m_mutex);
        const std::size_t check = m_checks++;
        if (check < m_checkCosts.size()) m_clock.advance(m_checkCosts[check]);
        return m_changed;
    }

    // The test's side.
    void closeGateFrom(std::size_t index) {
        std::lock_guard lock(m_mutex);
        m_gateFrom = index;
    }
    void openGate() {
        std::lock_guard lock(m_mutex);
        m_gateFrom = kItems;
        m_changedState.notify_all();
    }
    void waitForReadOf(std::size_t index) const {
        std::unique_lock lock(m_mutex);
        m_changedState.wait(lock, [&] {
            for (const ItemRead& read : m_reads) {
                if (read.index == index) return true;
            }
            return false;
        });
    }
    void change() {
        std::lock_guard lock(m_mutex);
        ++m_version;
        m_changed = true;
    }
    void costReads(Clock::duration cost) {
        std::lock_guard lock(m_mutex);
        m_readCost = cost;
    }
    void costChecks(std::vector<Clock::duration> costs) {
        std::lock_guard lock(m_mutex);
        m_checkCosts = std::move(costs);
    }
    std::vector<ItemRead> reads() const {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }
    std::size_t checks() const {
        std::lock_guard lock(m_mutex);
        return m_checks;
    }

private:
    HeldClock& m_clock;
    const std::thread::id m_fetchingThread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changedState;
    mutable std::vector<ItemRead> m_reads;
    mutable std::size_t m_checks = 0;
    std::size_t m_gateFrom = kItems;
    int m_version = 0;
    bool m_changed = false;
    std::vector<Clock::duration> m_checkCosts;
    Clock::duration m_readCost = 100us;
};

class ReadAheadTimingTest : public ::testing::Test {
protected:
    ReadAheadTimingTest()
        : m_inner(std::make_shared<GatedStore>(m_clock)),
          m_store(outlook::server::withReadAhead(m_inner, kWorkers,
                                                 [this] { return m_clock.now(); })) {}

    const Folder& folder() const { return m_store->root(); }
    std::string subject(std::size_t index) const { return folder().item(index).subject; }

    // The second fetch in order starts the walk; the third waits for the first run, so that the
    // walk goes on from there with the workers ahead of it.
    void startWalk() {
        EXPECT_EQ(subject(0), "v0 0");
        EXPECT_EQ(subject(1), "v0 1");
        m_inner->waitForReadOf(2);
        EXPECT_EQ(subject(2), "v0 2");
    }

    // The items read on the fetching thread, from the fetch of `from` on.
    std::vector<std::size_t> readAtCallTime(std::size_t from) const {
        std::vector<std::size_t> indices;
        for (const ItemRead& read : m_inner->reads()) {
            if (read.thread == std::this_thread::get_id() && read.index >= from) {
                indices.push_back(read.index);
            }
        }
        return indices;
    }

    HeldClock m_clock;
    std::shared_ptr<GatedStore> m_inner;
    std::shared_ptr<const Store> m_store;
};

TEST_F(ReadAheadTimingTest, a_fetch_waits_for_the_run_a_worker_is_reading_and_is_handed_it) {
    m_inner->closeGateFrom(2);
    EXPECT_EQ(subject(0), "v0 0");
    EXPECT_EQ(subject(1), "v0 1");
    m_inner->waitForReadOf(2);
    std::future<std::string> fetched =
        std::async(std::launch::async, [&] { return folder().item(2).subject; });
    EXPECT_EQ(fetched.wait_for(100ms), std::future_status::timeout);
    m_inner->openGate();
    EXPECT_EQ(fetched.get(), "v0 2");
    // Read once, by the worker: the waiting fetch did not read it again.
    std::size_t readsOfTwo = 0;
    for (const ItemRead& read : m_inner->reads()) {
        if (read.index == 2) {
            ++readsOfTwo;
            EXPECT_NE(read.thread, std::this_thread::get_id());
        }
    }
    EXPECT_EQ(readsOfTwo, 1u);
}

// Two costly checks, then a cheap one, then three costly: the cheap one starts the count again,
// and the third costly check in a row leaves every later item to its fetch.
TEST_F(ReadAheadTimingTest, three_costly_change_checks_in_a_row_leave_the_rest_to_call_time) {
    m_inner->costChecks({2ms, 2ms, 0ms, 2ms, 2ms, 2ms});
    startWalk();
    std::size_t sixthCheckAt = 0;
    for (std::size_t i = 3; i < kItems; ++i) {
        ASSERT_EQ(subject(i), "v0 " + std::to_string(i));
        if (sixthCheckAt == 0 && m_inner->checks() == 6) sixthCheckAt = i;
    }
    ASSERT_NE(sixthCheckAt, 0u) << "the walk stopped reading ahead before the sixth check";
    EXPECT_EQ(m_inner->checks(), 6u);
    const std::vector<std::size_t> atCallTime = readAtCallTime(sixthCheckAt + 1);
    ASSERT_EQ(atCallTime.size(), kItems - sixthCheckAt - 1);
    for (std::size_t k = 0; k < atCallTime.size(); ++k) {
        EXPECT_EQ(atCallTime[k], sixthCheckAt + 1 + k);
    }
}

// The run in hand gives what its items held when read; the next run's check sees the change,
// and from there every item is read at its fetch.
TEST_F(ReadAheadTimingTest, a_change_during_a_run_is_seen_at_the_next_run) {
    startWalk();
    m_inner->change();
    // The first run of a walk is eight items long: 2 to 9.
    for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(subject(i), "v0 " + std::to_string(i));
    for (std::size_t i = 10; i < 300; ++i) ASSERT_EQ(subject(i), "v1 " + std::to_string(i));
    EXPECT_EQ(m_inner->checks(), 2u);
    EXPECT_EQ(readAtCallTime(10).size(), 300u - 10);
}

// Items that the fetching thread reads as fast as a run would be handed over are all read at
// their fetches: no worker reads one, and no change check is paid for.
TEST_F(ReadAheadTimingTest, a_folder_one_thread_reads_as_fast_is_read_at_call_time) {
    m_inner->costReads(2us);
    for (std::size_t i = 0; i < kItems; ++i) ASSERT_EQ(subject(i), "v0 " + std::to_string(i));
    const std::vector<std::size_t> atCallTime = readAtCallTime(0);
    EXPECT_EQ(atCallTime.size(), kItems);
    EXPECT_EQ(m_inner->reads().size(), kItems);
    EXPECT_EQ(m_inner->checks(), 0u);
}

// The first items are cheap (records cached), the later ones costly: the walk is read at call
// time until two costly reads in a row, and read ahead from there.
TEST_F(ReadAheadTimingTest, a_walk_whose_reads_turn_costly_is_read_ahead_from_there) {
    m_inner->costReads(2us);
    for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(subject(i), "v0 " + std::to_string(i));
    m_inner->costReads(100us);
    EXPECT_EQ(subject(100), "v0 100");
    EXPECT_EQ(subject(101), "v0 101");
    EXPECT_EQ(readAtCallTime(0).size(), 102u);
    m_inner->waitForReadOf(102);
    EXPECT_EQ(subject(102), "v0 102");
    for (const ItemRead& read : m_inner->reads()) {
        if (read.index == 102) {
            EXPECT_NE(read.thread, std::this_thread::get_id());
        }
    }
}

// Folders "0" to "3" under the root, each of kFolderItems items, which record who read them; the
// fetching thread's reads move the clock as a costly read would.
class FoldersStore final : public Store {
public:
    static constexpr std::size_t kFolders = 4;
    static constexpr std::size_t kFolderItems = 300;

    explicit FoldersStore(HeldClock& clock)
        : m_clock(clock), m_fetchingThread(std::this_thread::get_id()) {
        for (std::size_t i = 0; i < kFolders; ++i) m_folders.emplace_back(*this, i);
    }

    const Folder& root() const override { return m_root; }
    const Folder& defaultContactsFolder() const override { return m_root; }
    bool changedOnDisk() const override { return false; }

    // The reads of the folder's items by the workers.
    std::size_t readAheadOf(std::size_t folder) const {
        std::lock_guard lock(m_mutex);
        std::size_t count = 0;
        for (const auto& [read, fetching] : m_reads) {
            if (read.first == folder && !fetching) ++count;
        }
        return count;
    }
    bool readAtCallTime(std::size_t folder, std::size_t index) const {
        std::lock_guard lock(m_mutex);
        for (const auto& [read, fetching] : m_reads) {
            if (read == std::pair(folder, index) && fetching) return true;
        }
        return false;
    }
    // False when no one read it within a few seconds.
    bool waitForReadOf(std::size_t folder, std::size_t index) const {
        std::unique_lock lock(m_mutex);
        return m_read.wait_for(lock, 5s, [&] {
            for (const auto& [read, fetching] : m_reads) {
                if (read == std::pair(folder, index)) return true;
            }
            return false;
        });
    }

private:
    class ItemsFolder final : public Folder {
    public:
        ItemsFolder(const FoldersStore& store, std::size_t number)
            : m_store(store), m_number(number) {}
        std::string name() const override { return std::to_string(m_number); }
        std::size_t folderCount() const override { return 0; }
        const Folder& folder(std::size_t) const override {
            throw outlook::store::StoreError("none");
        }
        std::size_t itemCount() const override { return kFolderItems; }
        ItemRecord item(std::size_t index) const override {
            {
                std::lock_guard lock(m_store.m_mutex);
                const bool fetching = std::this_thread::get_id() == m_store.m_fetchingThread;
                m_store.m_reads.push_back({{m_number, index}, fetching});
                if (fetching) m_store.m_clock.advance(100us);
            }
            m_store.m_read.notify_all();
            ItemRecord record;
            record.subject = name() + "/" + std::to_string(index);
            return record;
        }

    private:
        const FoldersStore& m_store;
        const std::size_t m_number;
    };
    class Root final : public Folder {
    public:
        explicit Root(const FoldersStore& store) : m_store(store) {}
        std::string name() const override { return "Raíz"; }
        std::size_t folderCount() const override { return kFolders; }
        const Folder& folder(std::size_t index) const override {
            return m_store.m_folders.at(index);
        }
        std::size_t itemCount() const override { return 0; }
        ItemRecord item(std::size_t) const override { throw outlook::store::StoreError("none"); }

    private:
        const FoldersStore& m_store;
    };

    HeldClock& m_clock;
    const std::thread::id m_fetchingThread;
    std::deque<ItemsFolder> m_folders;
    Root m_root{*this};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_read;
    mutable std::vector<std::pair<std::pair<std::size_t, std::size_t>, bool>> m_reads;
};

class ReadAheadFoldersTest : public ::testing::Test {
protected:
    ReadAheadFoldersTest()
        : m_inner(std::make_shared<FoldersStore>(m_clock)),
          m_store(outlook::server::withReadAhead(m_inner, kWorkers,
                                                 [this] { return m_clock.now(); })) {}

    void walkFolder(std::size_t number) {
        const Folder& folder = m_store->root().folder(number);
        for (std::size_t i = 0; i < folder.itemCount(); ++i) {
            ASSERT_EQ(folder.item(i).subject, std::to_string(number) + "/" + std::to_string(i));
        }
    }

    HeldClock m_clock;
    std::shared_ptr<FoldersStore> m_inner;
    std::shared_ptr<const Store> m_store;
};

// A search of every folder: the workers read each next folder's first items before the fetches
// reach it, and the fetches there are handed them instead of starting the walk afresh, which
// reads its first two items at call time. (Later items may be read at call time too, where the
// fetches overtake the workers on items that cost nothing to read.)
TEST_F(ReadAheadFoldersTest, a_walk_goes_on_into_the_next_folder_before_its_fetches_reach_it) {
    walkFolder(0);
    for (std::size_t next = 1; next < FoldersStore::kFolders; ++next) {
        ASSERT_TRUE(m_inner->waitForReadOf(next, 0)) << "folder " << next;
        walkFolder(next);
        EXPECT_FALSE(m_inner->readAtCallTime(next, 0)) << "folder " << next;
        EXPECT_FALSE(m_inner->readAtCallTime(next, 1)) << "folder " << next;
    }
}

// A search of one folder, or of folders apart: the workers read only a few items of the folder
// after it, and a walk of another folder starts there as before.
TEST_F(ReadAheadFoldersTest, a_walk_that_goes_elsewhere_reads_only_a_few_items_of_the_next_folder) {
    walkFolder(0);
    ASSERT_TRUE(m_inner->waitForReadOf(1, 0));
    walkFolder(2);
    // The first two runs of a walk.
    EXPECT_LE(m_inner->readAheadOf(1), 24u);
    EXPECT_TRUE(m_inner->readAtCallTime(2, 0));
}

}  // namespace
