#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// What libpff's pffexport and libpst's readpst make of a .pst, parsed back into one shape so
// that a test compares both with the description the file was written from.
namespace pst_writer_testing {

struct ReadItem {
    std::string kind;  // "mail", "contact", "list", "appointment"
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
    // readpst alone: every folder it went through, in order, and how many items it skipped
    // (it exports no distribution lists).
    std::vector<std::string> foldersVisited;
    std::size_t skipped = 0;
};

ReaderRun readWithPffexport(const std::filesystem::path& pst, const std::filesystem::path& work);
ReaderRun readWithReadpst(const std::filesystem::path& pst, const std::filesystem::path& work);

// pffinfo's "Password checksum" line, 0 when it shows none.
std::uint32_t pffinfoPasswordChecksum(const std::filesystem::path& pst);

}  // namespace pst_writer_testing
