#pragma once

#include <cstdint>
#include <filesystem>

namespace outlook::pst {

// What the store remembers of its file, to tell later whether the file changed under it.
struct DataFileState {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
};

// The file's state before it is opened; throws StoreError (cannotOpenError) when the path names
// nothing, or something other than a file.
DataFileState checkDataFile(const std::filesystem::path& file);

// Whether the file is no longer the one whose state was taken: changed, replaced or gone.
bool dataFileChanged(const std::filesystem::path& file, const DataFileState& state);

}  // namespace outlook::pst
