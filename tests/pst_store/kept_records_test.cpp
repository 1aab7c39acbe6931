#include "pst/kept_records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

using outlook::pst::KeptRecord;
using outlook::pst::KeptRecords;
using outlook::store::ItemKind;
using outlook::store::ItemRecord;

constexpr std::size_t kMiB = 1024 * 1024;

ItemRecord recordOf(const std::string& tag, std::size_t bodySize) {
    ItemRecord r;
    r.kind = ItemKind::Contact;
    r.subject = "Asunto " + tag;
    r.body = std::string(bodySize, 'b') + tag;
    r.size = 1000.5 + static_cast<double>(bodySize);
    r.senderName = "Remitente " + tag;
    r.fullName = "Nombre " + tag;
    r.email1Address = tag + "@example.es";
    r.mobileTelephoneNumber = "600 " + tag;
    r.businessTelephoneNumber = "910 " + tag;
    r.homeTelephoneNumber = "911 " + tag;
    r.personalHomePage = "https://example.es/" + tag;
    return r;
}

void expectSame(const ItemRecord& a, const ItemRecord& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.size, b.size);
    for (const auto text : outlook::store::kItemRecordTexts) EXPECT_EQ(a.*text, b.*text);
}

// Records of every size a block meets: empty texts, short ones, some that fill blocks and move
// on to the next, and bodies large enough for a block of their own between them; each reads back
// whole, also after all the others went in.
TEST(KeptRecords, each_record_reads_back_as_it_was_kept) {
    KeptRecords kept(256 * kMiB);
    std::vector<ItemRecord> records;
    records.push_back(ItemRecord{});
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::size_t body = i % 500 == 7 ? 3 * kMiB + i : i % 97 == 0 ? 300 * 1024 : i * 5;
        records.push_back(recordOf(std::to_string(i), body));
    }
    std::vector<const KeptRecord*> copies;
    for (const ItemRecord& r : records) {
        copies.push_back(kept.keep(r));
        ASSERT_NE(copies.back(), nullptr);
        expectSame(KeptRecords::record(*copies.back()), r);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        expectSame(KeptRecords::record(*copies[i]), records[i]);
    }
}

// Once the next record would pass the budget nothing more is kept, a smaller one still fits,
// and what was kept before stays whole.
TEST(KeptRecords, keeps_nothing_past_its_budget) {
    KeptRecords kept(64 * 1024);
    const ItemRecord first = recordOf("primero", 40 * 1024);
    const KeptRecord* firstCopy = kept.keep(first);
    ASSERT_NE(firstCopy, nullptr);
    EXPECT_EQ(kept.keep(recordOf("grande", 30 * 1024)), nullptr);
    EXPECT_NE(kept.keep(recordOf("pequeño", 10 * 1024)), nullptr);
    EXPECT_EQ(kept.keep(recordOf("otro", 20 * 1024)), nullptr);
    expectSame(KeptRecords::record(*firstCopy), first);
}

// Threads reading ahead keep records at once: each gets room of its own.
TEST(KeptRecords, records_kept_from_several_threads_at_once_stay_apart) {
    KeptRecords kept(256 * kMiB);
    constexpr std::size_t kThreads = 4;
    constexpr std::size_t kEach = 2000;
    std::vector<std::vector<const KeptRecord*>> copies(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < kEach; ++i) {
                copies[t].push_back(kept.keep(recordOf(std::to_string(t * kEach + i), i % 300)));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < kThreads; ++t) {
        for (std::size_t i = 0; i < kEach; ++i) {
            ASSERT_NE(copies[t][i], nullptr);
            expectSame(KeptRecords::record(*copies[t][i]),
                       recordOf(std::to_string(t * kEach + i), i % 300));
        }
    }
}

}  // namespace
