#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "mapi/code_page_text.h"
#include "pst/file_nodes.h"
#include "pst/kept_records.h"
#include "pst/ndb/file_format.h"

namespace outlook::pst {

// What every folder of one open data file shares.
struct OpenPstFile {
    // Through the reader given; throws mapi::FormatError when the file cannot be opened.
    OpenPstFile(const std::filesystem::path& file, const FileHeader& fileHeader,
                FileNodesOpener opener);

    std::filesystem::path path;  // as the caller named it, for descriptions
    FileHeader header;
    std::unique_ptr<FileNodes> nodes;
    std::uint32_t codePage = mapi::kWindows1252;  // for 8-bit strings that name no code page
    // The folders' records kept: enough for the texts of some tens of thousands of ordinary
    // messages.
    KeptRecords kept{64 * 1024 * 1024};
};

}  // namespace outlook::pst
