#pragma once

#include <filesystem>
#include <vector>

#include "server/object_model.h"

namespace outlook::server {

// The stores of the profile that a connection serves, in the profile's order. The default store
// (the first) must open: its failure fails the connection (com::DispatchError naming the store
// and the reason). Any other that cannot be opened is left out, and the user is told through
// profile::leftOutNotice() at the connection that first leaves it out; it is not tried again for
// the life of the process, so that a missing disk or a cancelled password is met once.
std::vector<StorePtr> openProfileStores(const std::vector<std::filesystem::path>& paths);

}  // namespace outlook::server
