#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "directory/directory_store.h"
#include "pst/pst_store.h"
#include "server/read_ahead_store.h"
#include "standin/standin_fixture.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace {

using outlook::store::Folder;
using outlook::store::ItemRecord;
using outlook::store::Store;
using StorePtr = std::shared_ptr<const Store>;

constexpr std::size_t kWorkers = 4;

std::string describe(const Folder& folder, std::size_t index) {
    try {
        const ItemRecord r = folder.item(index);
        std::ostringstream out;
        out << static_cast<int>(r.kind) << '|' << r.subject << '|' << r.senderName << '|' << r.body
            << '|' << r.size << '|' << r.fullName << '|' << r.email1Address << '|'
            << r.mobileTelephoneNumber << '|' << r.businessTelephoneNumber << '|'
            << r.homeTelephoneNumber << '|' << r.personalHomePage;
        return out.str();
    } catch (const outlook::store::StoreError& error) {
        return std::string("StoreError: ") + error.what();
    }
}

// Every folder depth first; in each, the items in the order given for a folder of that size.
void walk(const Folder& folder, const std::function<std::vector<std::size_t>(std::size_t)>& order,
          std::vector<std::string>& seen) {
    seen.push_back("folder " + folder.name());
    for (const std::size_t index : order(folder.itemCount())) {
        seen.push_back(describe(folder, index));
    }
    for (std::size_t i = 0; i < folder.folderCount(); ++i) walk(folder.folder(i), order, seen);
}

std::vector<std::size_t> inOrder(std::size_t count) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < count; ++i) order.push_back(i);
    return order;
}

// In order, then back to the start, then skipping ahead and repeating: a walk the read-ahead
// must leave and take up again.
std::vector<std::size_t> jumping(std::size_t count) {
    std::vector<std::size_t> order = inOrder(count);
    for (std::size_t i = 0; i < count; i += 3) order.push_back(i);
    for (std::size_t i = count; i-- > 0;) order.push_back(i);
    for (std::size_t i = 0; i < count; ++i) {
        order.push_back(i);
        order.push_back(i);
    }
    return order;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ReadAheadTest : public ::testing::Test {
protected:
    // A store directory whose folders hold good items among damaged ones: a message GMime finds
    // nothing in, a .vcf without any card, a card without its end, an empty file.
    std::filesystem::path writeDamagedStore() const {
        const auto store = m_dir.path() / "Dañado";
        for (int i = 1; i <= 40; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.eml", i);
            const std::string body = "Cuerpo " + std::to_string(i) + std::string(i * 37, 'x');
            m_dir.write(store / "Bandeja de entrada" / name,
                        i % 7 == 3 ? std::string()
                                   : mail("Remitente " + std::to_string(i) + " <r@example.es>",
                                          "Asunto " + std::to_string(i), body));
        }
        m_dir.write(store / "Contactos" / "a.vcf", card("Ana", "ana@example.es"));
        m_dir.write(store / "Contactos" / "b.vcf", "esto no es una vCard\r\n");
        m_dir.write(store / "Contactos" / "c.vcf",
                    card("Berta", "") + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sin fin\r\n");
        m_dir.write(store / "Contactos" / "d.eml", mail("x@example.es", "Entre tarjetas", "y"));
        m_dir.write(store / "Contactos" / "e.vcf", card("Carmen", "carmen@example.es"));
        m_dir.makeDir(store / "Vacía");
        return store;
    }

    // Messages numbered 001.eml on in one folder.
    std::filesystem::path writeInbox(int count) const {
        const auto store = m_dir.path() / "Buzón";
        for (int i = 1; i <= count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.eml", i);
            m_dir.write(store / "Bandeja" / name,
                        mail("a@example.es", "Asunto " + std::to_string(i), "Texto"));
        }
        return store;
    }

    testing_support::TempDir m_dir;
};

TEST_F(ReadAheadTest, gives_the_records_and_errors_of_reading_at_call_time_over_damaged_items) {
    const auto dir = writeDamagedStore();
    struct Case {
        std::string what;
        std::function<StorePtr()> open;
        bool damaged;
    };
    std::vector<Case> stores = {
        {"store directory", [&] { return outlook::directory::openDirectoryStore(dir); }, true}};
    // 64 bytes scrambled inside the fifth contact's data leave the rest of the file readable.
    const std::filesystem::path sample =
        std::filesystem::path(TAVIMOR_SAMPLE_PST_DIR) / "sample-contacts.pst";
    if (std::filesystem::exists(sample)) {
        std::string bytes = readBytes(sample);
        for (std::size_t i = 24064; i < 24064 + 64; ++i) bytes[i] ^= 0x5A;
        const auto copy = m_dir.write("scrambled.pst", bytes);
        stores.push_back(
            {"damaged .pst", [copy] { return outlook::pst::openPstStore(copy); }, true});
        // Compressed blocks, meeting requests, a calendar of 160 items.
        const auto ost = std::filesystem::path(TAVIMOR_SAMPLE_PST_DIR) / "outlook-com.ost";
        stores.push_back({".ost", [ost] { return outlook::pst::openPstStore(ost); }, false});
    }
    for (const auto& [what, open, damaged] : stores) {
        for (const auto& order : {std::function(inOrder), std::function(jumping)}) {
            std::vector<std::string> atCallTime;
            walk(open()->root(), order, atCallTime);
            std::vector<std::string> readAhead;
            walk(outlook::server::withReadAhead(open(), kWorkers)->root(), order, readAhead);
            EXPECT_EQ(readAhead, atCallTime) << what;
            EXPECT_GT(atCallTime.size(), 6u) << what;
            const auto errors = std::count_if(
                atCallTime.begin(), atCallTime.end(),
                [](const std::string& seen) { return seen.starts_with("StoreError: "); });
            EXPECT_EQ(errors > 0, damaged) << what;
        }
    }
}

TEST_F(ReadAheadTest, default_contacts_folder_is_the_inner_stores_reading_ahead) {
    const auto dir = writeDamagedStore();
    const StorePtr store =
        outlook::server::withReadAhead(outlook::directory::openDirectoryStore(dir), kWorkers);
    const Folder& contacts = store->defaultContactsFolder();
    EXPECT_EQ(contacts.name(), "Contactos");
    EXPECT_EQ(&contacts, &store->root().folder(1));
    EXPECT_EQ(contacts.item(0).fullName, "Ana");
}

// Items read ahead, then changed or removed before the walk comes to the run that holds them:
// each fetch gives what the file holds at the fetch, as reading at call time does.
TEST_F(ReadAheadTest, an_item_changed_after_it_was_read_ahead_is_read_again_at_its_fetch) {
    const auto dir = writeInbox(30);
    const StorePtr atCallTime = outlook::directory::openDirectoryStore(dir);
    const StorePtr readAhead =
        outlook::server::withReadAhead(outlook::directory::openDirectoryStore(dir), kWorkers);
    const Folder& folder = readAhead->root().folder(0);
    EXPECT_EQ(folder.item(0).subject, "Asunto 1");
    EXPECT_EQ(folder.item(1).subject, "Asunto 2");
    // Time for the workers to read the window after the second item.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    m_dir.write(dir / "Bandeja" / "005.eml", mail("b@example.es", "Asunto nuevo", "Otro texto"));
    std::filesystem::remove(dir / "Bandeja" / "007.eml");

    std::vector<std::string> seen;
    std::vector<std::string> expected;
    for (std::size_t i = 2; i < folder.itemCount(); ++i) {
        seen.push_back(describe(folder, i));
        expected.push_back(describe(atCallTime->root().folder(0), i));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_NE(seen[2].find("Asunto nuevo"), std::string::npos) << seen[2];
    EXPECT_EQ(seen[4].rfind("StoreError: No se puede leer ", 0), 0u) << seen[4];
    EXPECT_TRUE(readAhead->changedOnDisk());
}

// The change check is made once for each run handed to the fetches. A file changed while the
// fetches go through a run already handed over may still give, within that run, what it held when
// read; an item beyond the longest run (128 items) gives what the file holds at its fetch.
TEST_F(ReadAheadTest, a_change_during_a_run_is_seen_from_the_next_run_on) {
    const auto dir = writeInbox(300);
    const StorePtr readAhead =
        outlook::server::withReadAhead(outlook::directory::openDirectoryStore(dir), kWorkers);
    const Folder& folder = readAhead->root().folder(0);
    for (std::size_t i = 0; i < 3; ++i) folder.item(i);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    m_dir.write(dir / "Bandeja" / "250.eml", mail("b@example.es", "Asunto nuevo", "Otro texto"));
    std::filesystem::remove(dir / "Bandeja" / "260.eml");

    std::vector<std::string> seen;
    for (std::size_t i = 3; i < folder.itemCount(); ++i) seen.push_back(describe(folder, i));
    EXPECT_NE(seen[249 - 3].find("Asunto nuevo"), std::string::npos) << seen[249 - 3];
    EXPECT_EQ(seen[259 - 3].rfind("StoreError: No se puede leer ", 0), 0u) << seen[259 - 3];
    EXPECT_NE(seen[299 - 3].find("Asunto 300"), std::string::npos) << seen[299 - 3];
}

// Closing the window lets go of the store in the middle of a walk: the workers finish the item
// each is reading and are joined, and nothing waits for the rest of the window.
TEST_F(ReadAheadTest, a_store_let_go_during_a_walk_joins_its_workers_at_once) {
    const auto dir = writeInbox(300);
    for (int round = 0; round < 20; ++round) {
        StorePtr store =
            outlook::server::withReadAhead(outlook::directory::openDirectoryStore(dir), kWorkers);
        const Folder& folder = store->root().folder(0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(round % 5 + 2); ++i) folder.item(i);
        const auto start = std::chrono::steady_clock::now();
        store.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

// A second command starts its walk of another folder while the first one's window is being read.
TEST_F(ReadAheadTest, a_walk_of_another_folder_drops_the_window_of_the_first) {
    const auto dir = writeDamagedStore();
    const StorePtr atCallTime = outlook::directory::openDirectoryStore(dir);
    const StorePtr readAhead =
        outlook::server::withReadAhead(outlook::directory::openDirectoryStore(dir), kWorkers);
    std::vector<std::string> seen;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 20; ++i) {
        const std::size_t folder = i % 4 < 2 ? 0 : 1;
        const std::size_t index = i / 2;
        if (index >= readAhead->root().folder(folder).itemCount()) continue;
        seen.push_back(describe(readAhead->root().folder(folder), index));
        expected.push_back(describe(atCallTime->root().folder(folder), index));
    }
    EXPECT_EQ(seen, expected);
}

}  // namespace
