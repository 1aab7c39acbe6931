#pragma once

#include <filesystem>

#include "store/store.h"

namespace outlook::directory {

// The item of an Outlook item file (.msg), read afresh; throws StoreError naming the file and
// saying why it cannot be read.
store::ItemRecord readItemFileRecord(const std::filesystem::path& file);

// Whether the item file holds a contact, judged by its message class alone; a file that cannot
// be read holds none.
bool holdsContactItem(const std::filesystem::path& file);

}  // namespace outlook::directory
