// The search for the user's Outlook files on a disk from Windows made in a temporary folder.
#include "profile_tool/data_file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>
#include <string>
#include <vector>

#include "fake_disk.h"
#include "support/temp_dir.h"

namespace {

using outlook::profile_tool::DataFileKind;
using outlook::profile_tool::FoundDataFile;
using outlook::profile_tool::searchDataFiles;
using outlook::profile_tool::SearchEvents;
using outlook::profile_tool::SearchOutcome;
using outlook::profile_tool::SearchPlace;
using profile_tool_test::dataFileHeader;
using profile_tool_test::ObeyingFileModes;
using profile_tool_test::WindowsDisk;

// What one search reported, in the order of its calls, together with the outcome it returned.
struct Seen {
    std::vector<FoundDataFile> found;
    std::vector<std::string> entered;
    SearchOutcome outcome;
};

// Runs a search and records its events. The stop source is a copy but shares its state with the
// caller's, so a stop requested before the call is already in force.
Seen search(const std::vector<SearchPlace>& places, std::stop_source stop = {},
            std::size_t stopAfter = 0) {
    Seen seen;
    SearchEvents events;
    events.entering = [&](const std::filesystem::path& folder, std::size_t) {
        seen.entered.push_back(folder.string());
    };
    events.found = [&](const FoundDataFile& file) {
        seen.found.push_back(file);
        // Asks for the stop from inside the search's own callback. The size is at least 1 here, so
        // a stopAfter of 0 never matches and the search runs to its end.
        if (seen.found.size() == stopAfter) stop.request_stop();
    };
    seen.outcome = searchDataFiles(places, events, stop.get_token());
    return seen;
}

std::vector<std::string> pathsOf(const Seen& seen) {
    std::vector<std::string> paths;
    for (const auto& file : seen.found) paths.push_back(file.path.string());
    return paths;
}

TEST(DataFileSearch, finds_exactly_the_outlook_files_of_a_windows_disk_and_counts_what_it_skips) {
    const testing_support::TempDir dir;
    const WindowsDisk disk(dir, "disco");
    const ObeyingFileModes modes;
    const Seen seen = search({{disk.root, 5}});

    // Has to end the test on failure, since both elements are indexed below. The .ost comes first
    // because AppData sorts before Documents.
    ASSERT_EQ(seen.found.size(), 2u);
    EXPECT_EQ(seen.found[0].path, disk.ost);
    EXPECT_EQ(seen.found[0].kind, DataFileKind::Ost2013);
    // The fake file is nothing but its 512-byte header.
    EXPECT_EQ(seen.found[0].size, 512u);
    EXPECT_EQ(seen.found[1].path, disk.pst);
    EXPECT_EQ(seen.found[1].kind, DataFileKind::PstUnicode);
    EXPECT_FALSE(seen.outcome.stopped);
    // Neither link was followed: each folder was entered once, none outside the disk.
    for (const auto& folder : seen.entered) {
        // Following the link back to the disk would enter its folders under a longer path, or the
        // same one twice; following the one to the outside would leave the root's prefix.
        EXPECT_EQ(std::count(seen.entered.begin(), seen.entered.end(), folder), 1) << folder;
        EXPECT_TRUE(folder.starts_with(disk.root.string())) << folder;
    }
    // Comes last so that the checks above have run even where file modes do not keep this process
    // out.
    if (!modes.effective()) GTEST_SKIP() << "the unreadable folder is not: " << modes.why();
    EXPECT_EQ(seen.outcome.unreadableFolders, 1u);
}

TEST(DataFileSearch, goes_a_bounded_depth_except_along_windows_own_folders) {
    const testing_support::TempDir dir;
    // Counting from copias as 0, C is at depth 4 and Users at 5. A limit of 5 therefore reaches
    // Users, and from there the known Windows folders are followed down to Outlook although they
    // lie deeper. With a limit of 4 the search ends at C and this file is not found.
    const auto old = dir.write(
        "copias/2023/marzo/portatil/C/Users/ana/AppData/Local/Microsoft/Outlook/viejo.ost",
        dataFileHeader("SO", 23));
    // The folder d is at depth 4, so the file shows up with a limit of 4 but not with 3.
    const auto deep = dir.write("copias/a/b/c/d/hondo.pst", dataFileHeader("SM", 14));
    const auto top = dir.write("copias/suelto.pst", dataFileHeader("SM", 15));
    const auto root = dir.path() / "copias";

    const struct {
        int depth;
        std::vector<std::string> found;
    } cases[] = {
        {0, {top.string()}},
        {3, {top.string()}},
        {4, {top.string(), deep.string()}},
        // Depth first: a folder's files, then its subfolders by name.
        {5, {top.string(), old.string(), deep.string()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(pathsOf(search({{root, c.depth}})), c.found);
    }
}

TEST(DataFileSearch, searches_each_disk_of_a_mount_folder_and_reports_a_file_once) {
    const testing_support::TempDir dir;
    const auto first = dir.write("media/ana/DATOS/Users/ana/Documents/Outlook Files/a.pst",
                                 dataFileHeader("SM", 23));
    const auto second = dir.write("media/ana/WINDOWS/Users/ana/Documents/Outlook Files/b.pst",
                                  dataFileHeader("SM", 23));
    // A second name for the first file, on the other disk. A comparison by path would take it for
    // a new file.
    std::filesystem::create_hard_link(first, dir.path() / "media/ana/WINDOWS/enlace.pst");
    // The star stands for each folder in media/ana, here DATOS and WINDOWS. The second place
    // covers the same folders again, so each file is met more than once but must be listed once.
    const Seen seen = search({{dir.path() / "media/ana/*", 5}, {dir.path() / "media", 5}});
    EXPECT_EQ(pathsOf(seen), (std::vector<std::string>{first.string(), second.string()}));
}

TEST(DataFileSearch, stops_when_told_and_says_so) {
    const testing_support::TempDir dir;
    const WindowsDisk disk(dir, "disco");
    // The disk holds two files to find, so a single one shows that the search ended early.
    const Seen once = search({{disk.root, 5}}, {}, 1);
    EXPECT_EQ(once.found.size(), 1u);
    EXPECT_TRUE(once.outcome.stopped);

    std::stop_source stopped;
    stopped.request_stop();
    // With the stop already requested, not even the root is entered.
    const Seen never = search({{disk.root, 5}}, stopped);
    EXPECT_TRUE(never.found.empty());
    EXPECT_TRUE(never.entered.empty());
    EXPECT_TRUE(never.outcome.stopped);
}

TEST(DataFileSearch, never_enters_what_the_kernel_shows_of_itself) {
    // Searches the real root of the machine. Depth 1 would include its direct subfolders, so the
    // three below are absent only because the search leaves them out.
    const Seen seen = search({{"/", 1}});
    ASSERT_FALSE(seen.entered.empty());
    EXPECT_EQ(seen.entered.front(), "/");
    for (const char* never : {"/proc", "/sys", "/dev"}) {
        EXPECT_EQ(std::count(seen.entered.begin(), seen.entered.end(), never), 0) << never;
    }
}

}  // namespace
