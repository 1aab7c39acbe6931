#pragma once

#include <filesystem>
#include <string_view>

#include "store/store.h"

namespace outlook::pst {

// A StoreError whose description starts with the file, quoted, followed by what went wrong:
// "\"/home/ana/old.pst\" cannot be opened: it is not an Outlook data file".
store::StoreError fileError(const std::filesystem::path& file, std::string_view what);

}  // namespace outlook::pst
