#pragma once

#include <filesystem>
#include <memory>

#include "store/store.h"

namespace outlook::server {

// The stores opened so far, kept for the life of the process so that connecting is cheap; a
// store whose files changed is opened again. Throws com::DispatchError naming the store and the
// reason when a store cannot be opened.
std::shared_ptr<const store::Store> openStore(const std::filesystem::path& path);

}  // namespace outlook::server
