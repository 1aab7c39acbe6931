#pragma once

#include <string_view>

namespace shell {

// Opens a web address (Windows-1252 text) with the desktop's default browser. The address goes
// to the desktop as a URL, never through a shell command line, so no part of it can run as a
// command. False when the address is not a valid URL or nothing could open it.
bool openDocument(std::string_view url);

}  // namespace shell
