#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <vector>

#include "profile_tool/data_file_kind.h"
#include "profile_tool/search_places.h"

// The search for Outlook data files below the places given, depth first. It runs on a thread of
// its own: a disk can be huge or slow, and the user can stop it at any moment.
namespace outlook::profile_tool {

struct FoundDataFile {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    DataFileKind kind = DataFileKind::PstUnicode;
};

// Called on the searching thread, as the search goes.
struct SearchEvents {
    // Each folder as it is entered, with how many folders could not be read so far.
    std::function<void(const std::filesystem::path& folder, std::size_t unreadable)> entering;
    std::function<void(const FoundDataFile& file)> found;
};

struct SearchOutcome {
    // Folders skipped because they could not be listed (no permission, a failing disk).
    std::size_t unreadableFolders = 0;
    // Stopped before every place was searched.
    bool stopped = false;
};

// Looks at the files named .pst or .ost, the names the profile opens as data files, and
// reports those whose header says they are one. Symbolic links are never followed, so that the
// search stays in each tree and a loop of links ends; /proc, /sys and /dev are never entered; a
// folder or file reached twice (a place inside another, a hard link) is reported once. Checks
// stop between any two system calls.
SearchOutcome searchDataFiles(const std::vector<SearchPlace>& places, const SearchEvents& events,
                              std::stop_token stop);

}  // namespace outlook::profile_tool
