#pragma once

#include <filesystem>
#include <vector>

#include "profile/profile_file.h"

namespace outlook::server {

using profile::profileLocation;

// The stores the default profile lists, in its order; throws com::DispatchError with a
// description that says what is missing, where the profile lives and how to mend it.
std::vector<std::filesystem::path> readProfile(const std::filesystem::path& location);

}  // namespace outlook::server
