#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// What libpff's pffexport and libpst's readpst make of a .pst or .ost, parsed back into one
// shape so that a test compares both with the description the file was written from.
namespace pst_writer_testing {

struct ReadItem {
    std::string kind;  // "mail", "meeting", "contact", "list", "appointment"
    std::string subject;
    std::string senderName;
    std::string senderAddress;
    std::string body;  // the plain, HTML or RTF body, whichever the reader gave
    std::string fullName;
    std::string email1;
    std::string mobile;
    std::string business;
    std::string home;
    std::string location;
};

struct ReadFolder {
    std::string name;
    std::vector<ReadItem> items;
    std::vector<ReadFolder> subfolders;
};

// The result of running a reader: its exit status and output, and the IPM subtree it exported.
struct ReaderRun {
    int status = -1;
    std::string output;
    ReadFolder top;
    // pffexport alone: the folders it found under the file's root, and, in an .ost, those under
    // "Root - Mailbox" (where the IPM subtree is), sorted.
    std::vector<std::string> rootFolders;
    std::vector<std::string> mailboxFolders;
    // readpst alone: every folder it went through, in order, and how many items it skipped
    // (it exports no distribution lists).
    std::vector<std::string> foldersVisited;
    std::size_t skipped = 0;
};

ReaderRun readWithPffexport(const std::filesystem::path& pst, const std::filesystem::path& work);
ReaderRun readWithReadpst(const std::filesystem::path& pst, const std::filesystem::path& work);

// What pffinfo shows as the "Password checksum": "0x…", "N/A", or "" when it shows no such line.
std::string pffinfoPasswordChecksum(const std::filesystem::path& pst);

}  // namespace pst_writer_testing
