#include "pst/kept_records.h"

#include <cstring>
#include <new>

namespace outlook::pst {

namespace {

constexpr std::size_t kBlockSize = 2 * 1024 * 1024;
// A record at least this large gets a block of its own, so that the one being filled goes on.
constexpr std::size_t kOwnBlockFrom = kBlockSize / 8;

// The texts of a record, in the order KeptRecord::texts holds them.
constexpr const auto& kTexts = store::kItemRecordTexts;

}  // namespace

const KeptRecord* KeptRecords::keep(const store::ItemRecord& record) {
    std::size_t bytes = sizeof(KeptRecord);
    for (const auto text : kTexts) bytes += (record.*text).size();
    bytes = (bytes + alignof(KeptRecord) - 1) / alignof(KeptRecord) * alignof(KeptRecord);
    if (m_bytes.load(std::memory_order_relaxed) + bytes > m_budget) return nullptr;
    char* place = nullptr;
    try {
        std::lock_guard lock(m_mutex);
        if (m_bytes.load(std::memory_order_relaxed) + bytes > m_budget) return nullptr;
        if (bytes >= kOwnBlockFrom) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
            place = m_blocks.back().get();
        } else {
            if (bytes > m_room) {
                m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
                m_next = m_blocks.back().get();
                m_room = kBlockSize;
            }
            place = m_next;
            m_next += bytes;
            m_room -= bytes;
        }
        m_bytes.store(m_bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The room is this thread's alone from here on.
    auto* kept = new (place) KeptRecord{record.kind, record.size, {}};
    char* at = place + sizeof(KeptRecord);
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        const std::string& text = record.*kTexts[i];
        std::memcpy(at, text.data(), text.size());
        kept->texts[i] = std::string_view(at, text.size());
        at += text.size();
    }
    return kept;
}

store::ItemRecord KeptRecords::record(const KeptRecord& kept) {
    store::ItemRecord record;
    record.kind = kept.kind;
    record.size = kept.size;
    for (std::size_t i = 0; i < kTexts.size(); ++i) record.*kTexts[i] = kept.texts[i];
    return record;
}

}  // namespace outlook::pst
