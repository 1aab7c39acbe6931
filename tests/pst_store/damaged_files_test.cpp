/*
 * Feeds the data file reader wrong, cut, scrambled and outdated files and checks that trouble
 * comes out as a StoreError. Broken copies are written to a temporary folder, so the samples stay
 * as they are. A file that cannot be opened at all has to be named with the reason, while a
 * damaged item must fail alone and leave its neighbours readable. The last test covers noticing
 * that an open file has changed on disk.
 */
#include <gtest/gtest.h>

#include <random>

#include "pst/pst_store.h"
#include "pst_store/sample_pst.h"
#include "support/temp_dir.h"

namespace {

using outlook::pst::openPstStore;
using outlook::store::StoreError;
using pst_testing::failureOf;
using pst_testing::readBytes;
using pst_testing::samplePst;

// Reads every folder and item, as an export would; damaged items may fail, nothing else may.
std::size_t readEverything(const outlook::store::Folder& folder) {
    // Counts the items that could be read, through all subfolders.
    std::size_t read = 0;
    for (std::size_t i = 0; i < folder.itemCount(); ++i) {
        // The try is inside the loop so that one damaged item costs that item and the rest of the
        // folder is still read. An exception of another type passes through and fails the test.
        try {
            folder.item(i);
            ++read;
        } catch (const StoreError&) {
        }
    }
    // Errors in reaching a subfolder are not caught here: they end the walk and go to the caller.
    for (std::size_t i = 0; i < folder.folderCount(); ++i) read += readEverything(folder.folder(i));
    return read;
}

class DamagedFilesTest : public pst_testing::SamplePstTest {
protected:
    testing_support::TempDir m_dir;
};

TEST_F(DamagedFilesTest, file_that_is_not_a_pst_fails_naming_file_and_reason) {
    const auto file = samplePst("not-a-pst.pst");
    const std::string what = failureOf(file);
    EXPECT_NE(what.find(file.string()), std::string::npos) << what;
    EXPECT_NE(what.find("no es un archivo de datos de Outlook (.pst u .ost)"), std::string::npos)
        << what;
}

TEST_F(DamagedFilesTest, missing_file_and_folder_fail_naming_them) {
    const auto missing = m_dir.path() / "gone.pst";
    EXPECT_NE(failureOf(missing).find("no se puede abrir: no existe"), std::string::npos);
    // A folder whose name ends in .pst must be refused for what it is, whatever its extension
    // says.
    const auto folder = m_dir.makeDir("folder.pst");
    EXPECT_NE(failureOf(folder).find("no se puede abrir: no es un archivo"), std::string::npos);
}

TEST_F(DamagedFilesTest, truncated_copies_fail_naming_the_file) {
    const std::string whole = readBytes(samplePst("outlook.pst"));
    // The cuts run from an empty file to one that lacks just its last byte, so both a missing
    // header and a barely short file are tried.
    for (const std::size_t length :
         {std::size_t(0), std::size_t(3), std::size_t(100), std::size_t(600), std::size_t(4096),
          std::size_t(100000), whole.size() - 1}) {
        SCOPED_TRACE(length);
        const auto copy = m_dir.write("cut-" + std::to_string(length) + ".pst",
                                      std::string_view(whole).substr(0, length));
        const std::string what = failureOf(copy);
        EXPECT_NE(what.find(copy.string()), std::string::npos) << what;
        // Either reason will do, since a very short piece may not hold enough to be recognised as
        // a data file, while a longer one can be recognised and found incomplete.
        EXPECT_TRUE(what.find("está incompleto") != std::string::npos ||
                    what.find("no es un archivo de datos de Outlook") != std::string::npos)
            << what;
    }
}

// 64 bytes scrambled inside the fifth contact's data leave the folder tree intact.
TEST_F(DamagedFilesTest, damaged_item_fails_alone_and_the_others_read) {
    std::string bytes = readBytes(samplePst("sample-contacts.pst"));
    // XOR with a value other than zero changes every byte it touches, so all of 24064 to 24127 are
    // sure to differ from the sample.
    for (std::size_t i = 24064; i < 24064 + 64; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    const auto copy = m_dir.write("scrambled.pst", bytes);

    const auto store = openPstStore(copy);
    const auto& contacts = pst_testing::subfolderNamed(store->root(), "Contacts");
    // The folder still lists six items; the damage shows when the fifth is read, not when the
    // store is opened.
    ASSERT_EQ(contacts.itemCount(), 6u);
    try {
        // Items are indexed from 0 but counted from 1 in messages, so item(4) is reported as "el
        // 5".
        contacts.item(4);
        FAIL() << "the fifth contact is damaged";
    } catch (const StoreError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(copy.string()), std::string::npos) << what;
        EXPECT_NE(
            what.find("tiene un elemento que no se puede leer: el 5 de la carpeta \"Contacts\""),
            std::string::npos)
            << what;
    }
    // The items on both sides of the damaged one must come out whole, even after the failed read.
    EXPECT_EQ(contacts.item(3).fullName, "Margaret J. Tolle");
    EXPECT_EQ(contacts.item(5).fullName, "Bertha A. Buell");
}

TEST_F(DamagedFilesTest, randomly_mutated_files_fail_cleanly_or_read) {
    const std::string original = readBytes(samplePst("dist-list.pst"));
    // The fixed seed makes the generator give the same sequence on every run, so a failure can be
    // repeated.
    std::mt19937 random(20240611);
    // Both ends of the range are included, hence the size minus one.
    std::uniform_int_distribution<std::size_t> offset(0, original.size() - 1);
    for (int round = 0; round < 40; ++round) {
        std::string bytes = original;
        // Up to 16 bytes change in a round; fewer if an offset comes up twice or a byte is
        // replaced by its own value.
        for (int k = 0; k < 16; ++k) bytes[offset(random)] = static_cast<char>(random());
        const auto copy = m_dir.write("mutated.pst", bytes);
        try {
            // The store lives inside the try block, so it is gone before the next round writes
            // over the same file.
            const auto store = openPstStore(copy);
            readEverything(store->root());
            store->root().name();
        } catch (const StoreError&) {
            // A clean refusal is what a damaged file may give.
        }
    }
}

TEST_F(DamagedFilesTest, old_formats_open) {
    // The numbers are items read without an error. For outlook98.pst the 0 shows that the file
    // opens and its folders can be walked.
    EXPECT_EQ(readEverything(openPstStore(samplePst("edrm-sample.pst"))->root()), 1u);
    EXPECT_EQ(readEverything(openPstStore(samplePst("outlook98.pst"))->root()), 0u);
}

TEST_F(DamagedFilesTest, changed_on_disk_when_size_or_time_changes) {
    const auto copy = m_dir.write("copy.pst", readBytes(samplePst("backup.pst")));
    const auto store = openPstStore(copy);
    EXPECT_FALSE(store->changedOnDisk());

    // Moves the time by five seconds and leaves the size alone, so the time by itself has to be
    // enough.
    std::filesystem::last_write_time(
        copy, std::filesystem::last_write_time(copy) + std::chrono::seconds(5));
    EXPECT_TRUE(store->changedOnDisk());

    const auto other = m_dir.write("other.pst", readBytes(samplePst("backup.pst")));
    // A fresh store on another copy, because the first one already reports a change and could show
    // nothing more.
    const auto second = openPstStore(other);
    std::filesystem::resize_file(other, std::filesystem::file_size(other) + 512);
    EXPECT_TRUE(second->changedOnDisk());
    // A file that has vanished also counts as changed, and asking about it must not throw.
    std::filesystem::remove(other);
    EXPECT_TRUE(second->changedOnDisk());
}

}  // namespace
