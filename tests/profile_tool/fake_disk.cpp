/*
 * Builds on disk what the search tests walk through: headers with just the signature, content type
 * and version filled in, and a tree of real files, decoys, links and a locked folder. The
 * destructor unlocks that folder, so a WindowsDisk must be destroyed before its TempDir.
 */
#include "fake_disk.h"

namespace profile_tool_test {

std::string dataFileHeader(std::string_view contentType, std::uint16_t version) {
    std::string header(512, '\0');
    header.replace(0, 4, "!BDN");
    // The content type must be two characters, or the bytes after it would shift.
    header.replace(8, 2, contentType);
    // Low byte first: 36 becomes 0x24 0x00.
    header[10] = static_cast<char>(version & 0xFF);
    header[11] = static_cast<char>(version >> 8);
    return header;
}

WindowsDisk::WindowsDisk(const testing_support::TempDir& dir, const std::filesystem::path& disk)
    : root(dir.makeDir(disk)) {
    const std::filesystem::path ana = disk / "Users" / "ana";
    const std::filesystem::path anaFolder = dir.path() / ana;
    ost = dir.write(ana / "AppData/Local/Microsoft/Outlook/ana@example.com.ost",
                    dataFileHeader("SO", 36));
    pst = dir.write(ana / "Documents/Outlook Files/Personal.pst", dataFileHeader("SM", 23));
    dir.write(ana / "Documents/receta.pst", "<!DOCTYPE html><p>no es de Outlook</p>");
    unreadable = dir.write(disk / "Privado/secreto.pst", dataFileHeader("SM", 23)).parent_path();
    // Only after the file is written, as nothing can be created in a folder without permissions.
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    std::filesystem::create_directory_symlink(root, anaFolder / "bucle");
    const auto outside = dir.write("fuera/ajeno.pst", dataFileHeader("SM", 23));
    std::filesystem::create_symlink(outside, anaFolder / "Documents/ajeno.pst");
    std::filesystem::create_directory_symlink(outside.parent_path(), anaFolder / "fuera");
}

WindowsDisk::~WindowsDisk() {
    // With an error code the call reports failure without throwing from a destructor.
    std::error_code ignored;
    std::filesystem::permissions(unreadable, std::filesystem::perms::owner_all, ignored);
}

}  // namespace profile_tool_test
