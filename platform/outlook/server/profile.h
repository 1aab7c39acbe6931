#pragma once

#include <filesystem>
#include <vector>

// The default Outlook profile of the stand-in: a per-user text file listing the stores, one path
// per line, the first being the default store. It lives where the XDG base-directory convention
// puts configuration: $XDG_CONFIG_HOME/quendral-tavimor/profile, or
// ~/.config/quendral-tavimor/profile when XDG_CONFIG_HOME is unset or empty. Blank lines and
// lines starting with '#' are skipped; a relative path is relative to the profile's folder, and
// "~/" stands for the home folder. A path names a .pst/.ost file or a store directory.
namespace outlook::server {

std::filesystem::path profileLocation();

// The stores the profile lists, in its order; throws com::DispatchError with a description that
// says what is missing and where the profile lives.
std::vector<std::filesystem::path> readProfile(const std::filesystem::path& location);

}  // namespace outlook::server
