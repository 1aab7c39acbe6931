#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

// Where the search for the user's Outlook files looks: the folders Linux mounts disks on, where
// a disk or a backup from Windows turns up, and the user's home folder.
namespace outlook::profile_tool {

struct SearchPlace {
    // A folder, or a folder's subfolders each on its own when its last name is "*" (each disk
    // mounted in /media/USER).
    std::filesystem::path root;
    // How many folders deep the search goes below each root. Folders named as Windows names the
    // folders on the way to Outlook's files do not count, so that Outlook's folders are reached
    // from however deep a copy of a Windows disk lies.
    int depth = 0;
};

// This user's places, in the order they are searched.
std::vector<SearchPlace> placesToSearch();

// Whether a folder of that name is one of Windows' own on the way to Outlook's files ("Users",
// "AppData", "Outlook Files"…), in any letter case.
bool isWindowsLayoutFolder(std::string_view name);

}  // namespace outlook::profile_tool
