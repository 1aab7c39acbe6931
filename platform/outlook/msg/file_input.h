#pragma once

#include <filesystem>

typedef struct _GsfInput GsfInput;

namespace outlook::msg {

// A libgsf input over a file, read by offset through the store's file reader in blocks it
// keeps one at a time: libgsf reads a compound file in many small pieces, each of which would
// otherwise be a seek and a read of the system. Null, with the error number in `error`, when
// the file cannot be opened or is no regular file; the caller owns the reference returned.
GsfInput* newFileInput(const std::filesystem::path& file, int& error);

}  // namespace outlook::msg
