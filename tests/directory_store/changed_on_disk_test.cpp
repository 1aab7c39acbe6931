/*
 * Checks when an open store reports that its files have changed. Each test writes a small store,
 * opens it, alters something on disk and asks changedOnDisk, which has to see additions, removals,
 * renames, growth and new times, but not reads, deliveries still in a maildir's tmp or rewritten
 * hidden files. Anything meant to be part of the starting state must be written before the store
 * is opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "directory/directory_store.h"
#include "directory_store/store_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using outlook::directory::openDirectoryStore;

// One alteration of the temporary directory and the name its test case goes by.
struct Change {
    const char* what;
    std::function<void(const testing_support::TempDir&)> make;
    friend void PrintTo(const Change& c, std::ostream* out) { *out << c.what; }
};

// Each change comes right after opening, within the same clock tick as the scan, which is the
// case a directory's mtime alone cannot tell.
const Change kChanges[] = {
    {"adding_a_message",
     [](const auto& dir) { dir.write("s/Correo/nuevo.eml", "Subject: n\n\nb\n"); }},
    {"adding_a_hidden_file_too", [](const auto& dir) { dir.write("s/Correo/.indice", "x"); }},
    {"adding_a_folder", [](const auto& dir) { dir.makeDir("s/Correo/Nueva"); }},
    {"removing_a_message", [](const auto& dir) { fs::remove(dir.path() / "s/Correo/a.eml"); }},
    {"renaming_a_card_file",
     [](const auto& dir) {
         // A rename within the folder leaves content and size alone, so the name is what gives the
         // change away.
         fs::rename(dir.path() / "s/Contactos/c.vcf", dir.path() / "s/Contactos/d.vcf");
     }},
    {"growing_a_card_file",
     [](const auto& dir) {
         // The name stays and the size doubles from 27 to 54 bytes.
         dir.write("s/Contactos/c.vcf",
                   "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEND:VCARD\n");
     }},
    {"touching_a_message",
     [](const auto& dir) {
         // Moves the file's own time on by five seconds, leaving name, size and content as they
         // were. Starting from the stored time makes the difference certain, however coarse the
         // file system's clock.
         const fs::path file = dir.path() / "s/Correo/a.eml";
         fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
     }},
    {"delivering_into_a_maildir",
     [](const auto& dir) { dir.write("s/Bandeja/new/1700000009.host", "Subject: n\n\nb\n"); }},
    {"marking_a_maildir_message_read",
     [](const auto& dir) {
         // In a maildir the flags are part of the file name, and S means seen, so marking a
         // message read is a rename.
         fs::rename(dir.path() / "s/Bandeja/cur/1.host:2,",
                    dir.path() / "s/Bandeja/cur/1.host:2,S");
     }},
};

// Lays out a mail folder, a card folder and a maildir. Tests reach them by index, with Correo as
// folder 2, so another folder here could shift those numbers.
void writeStore(const testing_support::TempDir& dir) {
    dir.write("s/Correo/a.eml", "Subject: a\n\nb\n");
    dir.write("s/Contactos/c.vcf", "BEGIN:VCARD\nFN:A\nEND:VCARD\n");
    dir.write("s/Bandeja/cur/1.host:2,", "Subject: m\n\nb\n");
    dir.makeDir("s/Bandeja/new");
    dir.makeDir("s/Bandeja/tmp");
}

class ChangedOnDisk : public testing::TestWithParam<Change> {};

TEST_P(ChangedOnDisk, notices_the_change) {
    testing_support::TempDir dir;
    writeStore(dir);
    const auto store = openDirectoryStore(dir.path() / "s");
    // Without this check, a store that reported a change at all times would pass.
    ASSERT_FALSE(store->changedOnDisk());
    GetParam().make(dir);
    EXPECT_TRUE(store->changedOnDisk());
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedOnDisk, testing::ValuesIn(kChanges),
                         directory_store_test::CaseName());

// A message whose file has a second name outside the store: a change made through that name is
// not one that the store's own directory sees happen.
const Change kLinkedMessages[] = {
    {"a_symbolic_link_to_it",
     [](const auto& dir) {
         fs::create_symlink(dir.path() / "fuera/real.eml", dir.path() / "s/Correo/b.eml");
     }},
    {"a_hard_link_to_it",
     [](const auto& dir) {
         fs::create_hard_link(dir.path() / "fuera/real.eml", dir.path() / "s/Correo/b.eml");
     }},
};

class ChangedThroughAnotherName : public testing::TestWithParam<Change> {};

TEST_P(ChangedThroughAnotherName, rewriting_the_file_there_is_noticed) {
    testing_support::TempDir dir;
    writeStore(dir);
    // The target lies beside the store, not in it, and must exist before the link is made, since a
    // hard link needs an existing file.
    dir.write("fuera/real.eml", "Subject: r\n\nb\n");
    GetParam().make(dir);
    const auto store = openDirectoryStore(dir.path() / "s");
    // Makes sure the link is listed as an item next to a.eml; otherwise the rest would prove
    // nothing about linked messages.
    ASSERT_EQ(store->root().folder(2).itemCount(), 2u);
    ASSERT_FALSE(store->changedOnDisk());
    // The file grows from 14 to 19 bytes, so the size differs even if both writes get the same
    // time.
    dir.write("fuera/real.eml", "Subject: r\n\nlonger\n");
    EXPECT_TRUE(store->changedOnDisk());
}

INSTANTIATE_TEST_SUITE_P(Links, ChangedThroughAnotherName, testing::ValuesIn(kLinkedMessages),
                         directory_store_test::CaseName());

TEST(ChangedOnDisk, reading_items_and_ignored_subdirectories_change_nothing) {
    testing_support::TempDir dir;
    writeStore(dir);
    const auto store = openDirectoryStore(dir.path() / "s");
    store->root().folder(0).item(0);
    store->root().folder(2).item(0);
    // A maildir's tmp holds messages still being delivered, which become mail only once they are
    // moved to new.
    dir.write("s/Bandeja/tmp/entregando", "Subject: n\n\nb\n");
    EXPECT_FALSE(store->changedOnDisk());
}

// A mail program's own index beside the messages is rewritten often; it is no item.
TEST(ChangedOnDisk, rewriting_a_hidden_file_changes_nothing) {
    testing_support::TempDir dir;
    writeStore(dir);
    // Written before opening, because a hidden file that appears later does count as a change, as
    // adding_a_hidden_file_too expects.
    dir.write("s/Correo/.indice", "x");
    const auto store = openDirectoryStore(dir.path() / "s");
    dir.write("s/Correo/.indice", "longer");
    EXPECT_FALSE(store->changedOnDisk());
}

}  // namespace
