#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace outlook::pst {

// A record as kept: its texts lie in the keeper's blocks.
struct KeptRecord {
    store::ItemKind kind = store::ItemKind::Other;
    double size = 0;
    std::array<std::string_view, store::kItemRecordTexts.size()> texts;
};

// The records an open file keeps of the items read, up to a budget of bytes, for the life of the
// file. Each record and its texts are copied together into blocks of 2 MiB: kept one string at a
// time in a map under one lock, the records of a first search came each from fresh pages of the
// reading thread's heap, and several threads reading ahead paid twice what the reading of the
// record itself cost. Safe from several threads.
class KeptRecords {
public:
    explicit KeptRecords(std::size_t budget) : m_budget(budget) {}

    // The record's copy; null, and nothing kept, once the budget would be passed or memory
    // runs out.
    const KeptRecord* keep(const store::ItemRecord& record);
    // The record as it was kept.
    static store::ItemRecord record(const KeptRecord& kept);

private:
    const std::size_t m_budget;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    std::size_t m_room = 0;  // in the block m_next points into
    // Written under the lock; read before it too, so that once the budget is spent, as it is
    // early in a search of a large file, the records not kept take no lock.
    std::atomic<std::size_t> m_bytes = 0;
};

}  // namespace outlook::pst
