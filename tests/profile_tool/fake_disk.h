#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/file_modes.h"
#include "support/temp_dir.h"

// A disk from Windows as the search meets it, made in a temporary folder: Outlook's folders, and
// what the search must step over.
namespace profile_tool_test {

// The first 512 bytes of an Outlook data file of that content type ("SM", "SO", "AB") and format
// version: enough for the search to know it.
std::string dataFileHeader(std::string_view contentType, std::uint16_t version);

// Below the folder given: an .ost in Users/ana/AppData/Local/Microsoft/Outlook, a .pst in
// Users/ana/Documents/Outlook Files, a file named .pst that is none, a folder that no one may
// read (Privado), a symbolic link back to the disk and one to a data file outside it.
struct WindowsDisk {
    WindowsDisk(const testing_support::TempDir& dir, const std::filesystem::path& disk);
    // Opens the unreadable folder again, so that the temporary folder can go.
    ~WindowsDisk();
    WindowsDisk(const WindowsDisk&) = delete;
    WindowsDisk& operator=(const WindowsDisk&) = delete;

    std::filesystem::path root;
    std::filesystem::path ost;
    std::filesystem::path pst;
    std::filesystem::path unreadable;
};

using testing_support::ObeyingFileModes;

}  // namespace profile_tool_test
