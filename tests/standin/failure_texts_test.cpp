/*
 * Brings about real failures, such as withdrawn permissions, removed, replaced or shortened files,
 * FIFOs and failing reads, and compares the wording of the StoreError that results. Each entry of
 * kCases prepares its failure in a fresh temporary folder and returns the text seen beside the
 * text expected, which one parameterised test compares; failures that need several checks have
 * tests of their own. Two helpers turn an exception into its text and a success into a fixed word,
 * so that an unexpected success shows up as a mismatch. The read function that some cases replace
 * is shared by the whole process, so each of them puts the normal one back before it returns.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "profile/store_opening.h"
#include "store/file_reading.h"
#include "store/store.h"
#include "store/store_texts.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

// What the user reads when a store cannot be opened or an item cannot be read, for each failure
// the disk or the system can cause: Spanish, naming the file, never the system's own English.
namespace {

namespace fs = std::filesystem;
using outlook::store::Folder;
using outlook::store::Store;
using outlook::store::StoreError;
using testing_support::TempDir;

// Set by the build. The samples may be absent, and the tests that need them skip themselves in
// that case.
const fs::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

// Gives the text of the failure, or "(opened)", which matches no expected message. An exception
// that is not a StoreError passes through and fails the test.
std::string openingFailure(const fs::path& path) {
    try {
        outlook::profile::openStoreAt(path);
    } catch (const StoreError& error) {
        return error.what();
    }
    return "(opened)";
}

// The index counts from 0, while the messages number items from 1: a failure at index 0 is worded
// as "el 1 de la carpeta".
std::string itemFailure(const Folder& folder, std::size_t index) {
    try {
        folder.item(index);
    } catch (const StoreError& error) {
        return error.what();
    }
    return "(read)";
}

// The first folder, depth first, that holds at least that many items.
const Folder* folderWithItems(const Folder& folder, std::size_t least) {
    // The folder itself is tried before those below it. The pointer returned refers into the
    // store's own tree, so it must not be used after the store has gone.
    if (folder.itemCount() >= least) return &folder;
    for (std::size_t i = 0; i < folder.folderCount(); ++i) {
        if (const Folder* found = folderWithItems(folder.folder(i), least)) return found;
    }
    return nullptr;
}

// The tests delete, replace and shorten what they open, so they work on a copy and leave the
// sample as it was. The copy's name is the one expected in the message.
fs::path sampleCopy(const TempDir& dir, const char* as, const char* sample = "outlook.pst") {
    const fs::path target = dir.makeDir("datos") / as;
    fs::copy_file(kSamples / sample, target);
    return target;
}

fs::path storeWithMail(const TempDir& dir) {
    const fs::path file = dir.write("Correo/Entrada/a.eml",
                                    "From: ana@example.com\r\nSubject: hola\r\n\r\ncuerpo\r\n");
    return file.parent_path().parent_path();
}

// Takes the place of the positioned read and fails as pread does: -1 returned and the reason in
// errno, from which the message is worded.
ssize_t failingDisk(int, void*, std::size_t, off_t) {
    errno = EIO;
    return -1;
}

// Both texts come from the case itself, because the expected one contains paths that exist only
// once the temporary folder is made.
struct Seen {
    std::string text;
    std::string expected;
};

// A failure to bring about and what it needs from the machine. The test reads the two flags before
// run is called, so a case can count on them.
struct FailureCase {
    const char* name;
    bool obeyingModes;  // run as a user without root's right to read anything
    bool usesSample;
    std::function<Seen(const TempDir&)> run;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

// A std::string and not a literal, so that the expected messages can be joined to it with +.
const std::string kPst = "El archivo de datos \"";

const FailureCase kCases[] = {
    {"data_file_without_read_permission", true, false,
     [](const TempDir& dir) {
         const fs::path file = dir.write("cerrado.pst", std::string(512, '\0'));
         fs::permissions(file, fs::perms::none);
         return Seen{openingFailure(file),
                     kPst + file.string() + "\" no se puede abrir: no hay permiso de acceso"};
     }},
    {"store_folder_that_cannot_be_entered", true, false,
     [](const TempDir& dir) {
         const fs::path store = storeWithMail(dir);
         fs::permissions(store, fs::perms::none);
         std::string seen = openingFailure(store);
         // The permissions return before the temporary folder is cleared away, since a folder that
         // cannot be entered cannot be emptied. The case above needs no such step: deleting a file
         // depends on its folder's permissions.
         fs::permissions(store, fs::perms::owner_all);
         return Seen{seen, "No se puede abrir la carpeta de almacén " + store.string() +
                               ": no hay permiso de acceso"};
     }},
    {"data_file_removed_while_open", false, true,
     [](const TempDir& dir) {
         const fs::path file = sampleCopy(dir, "quitado.pst");
         // Held until the end of the case, so the file is removed under an open store. Opening it
         // afresh must then give the profile's message about a missing store, not one about
         // reading.
         const auto store = outlook::profile::openStoreAt(file);
         fs::remove(file);
         EXPECT_TRUE(store->changedOnDisk());
         return Seen{openingFailure(file),
                     "El almacén \"" + file.string() +
                         "\" del perfil de Outlook no existe. Corrija el perfil con \"Perfil de "
                         "Quendral Tavimor\""};
     }},
    {"data_file_replaced_by_another_file", false, true,
     [](const TempDir& dir) {
         const fs::path file = sampleCopy(dir, "cambiado.pst");
         const auto store = outlook::profile::openStoreAt(file);
         const auto record = folderWithItems(store->root(), 1)->item(0);
         // Removing first makes the next write a different file under the same name. Writing over
         // the old one would have changed the very file that the store has open.
         fs::remove(file);
         dir.write("datos/cambiado.pst", "<!DOCTYPE html><p>otra cosa</p>");
         EXPECT_TRUE(store->changedOnDisk());
         // What was read from the old file stays as it was read.
         EXPECT_EQ(folderWithItems(store->root(), 1)->item(0).subject, record.subject);
         return Seen{
             openingFailure(file),
             kPst + file.string() +
                 "\" no se puede abrir: no es un archivo de datos de Outlook (.pst u .ost)"};
     }},
    {"data_file_read_failing_on_the_disk", false, true,
     [](const TempDir& dir) {
         const fs::path file = sampleCopy(dir, "disco.pst");
         const auto store = outlook::profile::openStoreAt(file);
         const Folder* folder = folderWithItems(store->root(), 1);
         EXPECT_NE(folder, nullptr);
         // Put in place after the store is open and the folder found, so that the reading of the
         // item is what fails.
         outlook::store::setPositionedRead(failingDisk);
         const std::string seen = itemFailure(*folder, 0);
         // Reached in spite of the failure, because itemFailure catches the StoreError. Left out,
         // the failing read would stay for the tests that follow.
         outlook::store::setPositionedRead(nullptr);
         return Seen{seen, kPst + file.string() +
                               "\" tiene un elemento que no se puede leer: el 1 de la carpeta \"" +
                               folder->name() + "\" (error de entrada/salida del disco)"};
     }},
    {"store_file_read_failing_on_the_disk", false, false,
     [](const TempDir& dir) {
         const fs::path store = storeWithMail(dir);
         const auto opened = outlook::profile::openStoreAt(store);
         outlook::store::setPositionedRead(failingDisk);
         const std::string seen = itemFailure(opened->root().folder(0), 0);
         outlook::store::setPositionedRead(nullptr);
         return Seen{seen, "No se puede leer " + (store / "Entrada/a.eml").string() +
                               ": error de entrada/salida del disco"};
     }},
    {"profile_naming_a_fifo", false, false,
     [](const TempDir& dir) {
         const fs::path fifo = dir.path() / "tuberia.pst";
         // Opening a FIFO for reading normally waits for a writer, so a store opening that did not
         // look at the kind of file first would hang here. Mode 0600 rules out a refusal for lack
         // of permission.
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return Seen{openingFailure(fifo),
                     kPst + fifo.string() +
                         "\" no se puede abrir: no es un archivo, sino un dispositivo, una tubería "
                         "o un socket"};
     }},
    {"profile_naming_a_device", false, false,
     [](const TempDir& dir) {
         const fs::path device = dir.path() / "dispositivo.ost";
         // The name is a link with a data file's extension, so the kind has to be judged from what
         // the link leads to. /dev/zero never ends, so it could not be read to its end either.
         fs::create_symlink("/dev/zero", device);
         return Seen{openingFailure(device),
                     kPst + device.string() +
                         "\" no se puede abrir: no es un archivo, sino un dispositivo, una tubería "
                         "o un socket"};
     }},
};

class FailureTextTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTextTest, the_failure_is_worded_in_spanish_and_names_the_file) {
    const FailureCase& c = GetParam();
    if (c.usesSample && !fs::is_regular_file(kSamples / "outlook.pst")) {
        GTEST_SKIP() << "the sample .pst files are not in " << kSamples;
    }
    const TempDir dir;
    // Declared after the temporary folder and so destroyed before it: the user's usual rights are
    // back when the folder is removed. It is filled only for the cases about permissions, because
    // root reads files whatever their modes say.
    std::optional<testing_support::ObeyingFileModes> modes;
    if (c.obeyingModes) {
        modes.emplace();
        if (!modes->effective()) GTEST_SKIP() << "file modes are not obeyed: " << modes->why();
    }
    const Seen seen = c.run(dir);
    EXPECT_EQ(seen.text, seen.expected);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A file cut short while it is searched: the items read before the cut still read, the first one
// beyond it fails in words, and nothing crashes.
TEST(FailureText, a_data_file_that_shrinks_during_a_search_keeps_what_was_read) {
    if (!fs::is_regular_file(kSamples / "outlook-com.ost")) GTEST_SKIP() << "no sample .ost file";
    const TempDir dir;
    const fs::path file = sampleCopy(dir, "corto.ost", "outlook-com.ost");
    const auto store = outlook::profile::openStoreAt(file);
    // Two items at least, so that one is left to fail after the first has been read.
    const Folder* folder = folderWithItems(store->root(), 2);
    ASSERT_NE(folder, nullptr);
    // This read has to come before the cut, since the test is about keeping what was read already.
    const std::string first = folder->item(0).subject;
    fs::resize_file(file, 4096);
    EXPECT_EQ(folder->item(0).subject, first);
    std::string failure;
    std::size_t failed = 1;
    // Items after the first may still read after the cut, so the loop looks for the first that
    // fails instead of fixing its number. If none did, the text would stay "(read)" and the
    // comparison below would fail. A failure at index 1 is expected as "el 2".
    for (; failed < folder->itemCount(); ++failed) {
        failure = itemFailure(*folder, failed);
        if (failure != "(read)") break;
    }
    EXPECT_EQ(failure, kPst + file.string() + "\" tiene un elemento que no se puede leer: el " +
                           std::to_string(failed + 1) + " de la carpeta \"" + folder->name() +
                           "\" (el archivo termina antes que cuando se abrió)");
}

// Every error number the system has is put in Spanish: none comes out in the system's own
// (English) words, and one without words of its own is given by its number.
TEST(FailureText, no_system_error_is_worded_in_the_systems_own_text) {
    // Runs from 1 to 133, the last error number of Linux. Gaps in the numbering are covered too,
    // where strerror itself has only a general text.
    for (int error = 1; error < 134; ++error) {
        const std::string text = outlook::store::systemErrorText(error);
        EXPECT_NE(text, std::strerror(error)) << error;
        // Stricter than the line before: the system's words must not appear inside a longer
        // Spanish sentence either.
        EXPECT_EQ(text.find(std::strerror(error)), std::string::npos) << error;
    }
    // EADV is 68 on Linux and stands for the errors that have no Spanish wording of their own.
    EXPECT_EQ(outlook::store::systemErrorText(EADV), "error del sistema número 68");
}

// A FIFO among a store folder's messages is no message: the store opens without waiting for
// something to write to it.
TEST(FailureText, a_fifo_in_a_store_folder_is_passed_over_without_waiting) {
    const TempDir dir;
    const fs::path store = storeWithMail(dir);
    // The name ends in .eml like a real message, so the extension alone would let it in; only its
    // being a FIFO keeps it out of the count.
    ASSERT_EQ(::mkfifo((store / "Entrada/b.eml").c_str(), 0600), 0);
    const auto opened = outlook::profile::openStoreAt(store);
    const Folder& inbox = opened->root().folder(0);
    ASSERT_EQ(inbox.itemCount(), 1u);
    EXPECT_EQ(inbox.item(0).subject, "hola");
}

// A file whose size cannot be held in memory fails its own read, not the program.
TEST(FailureText, a_store_file_too_large_for_memory_fails_its_read_in_words) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer stops the program at an allocation this large";
#else
    const TempDir dir;
    const fs::path store = storeWithMail(dir);
    const fs::path huge = store / "Entrada/b.eml";
    // Two to the power of 43 is 8,796,093,022,208 bytes, or 8 TiB, far beyond what a buffer for
    // the file could be given.
    constexpr std::uintmax_t kSize = std::uintmax_t(1) << 43;  // sparse: it takes no disk
    dir.write("Correo/Entrada/b.eml", "");
    std::error_code error;
    // The form with an error code does not throw, so a file system with a lower limit on file size
    // skips the test instead of failing it.
    fs::resize_file(huge, kSize, error);
    if (error) GTEST_SKIP() << "this file system cannot hold a sparse file of " << kSize;
    const auto opened = outlook::profile::openStoreAt(store);
    const Folder& inbox = opened->root().folder(0);
    // Opening succeeds and both files count as items: the size becomes a problem only when b.eml
    // is read, and a.eml beside it still reads.
    ASSERT_EQ(inbox.itemCount(), 2u);
    EXPECT_EQ(itemFailure(inbox, 0), "(read)");
    EXPECT_EQ(itemFailure(inbox, 1), "No se puede leer " + huge.string() +
                                         ": no hay memoria suficiente para sus " +
                                         std::to_string(kSize) + " bytes");
#endif
}

}  // namespace
