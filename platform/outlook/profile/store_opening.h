#pragma once

#include <filesystem>
#include <memory>

#include "store/store.h"

namespace outlook::profile {

// Opens the store that a profile line names: a store directory, or a .pst/.ost file. Throws
// store::StoreError, in Spanish, naming the store and what is wrong; a protected file whose
// password was not given throws store::PasswordRequired.
std::shared_ptr<const store::Store> openStoreAt(const std::filesystem::path& path);

}  // namespace outlook::profile
