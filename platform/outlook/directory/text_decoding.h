#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Turning the bytes of message parts, vCard values and file names into the UTF-8 of the store
// interface.
namespace outlook::directory {

// Bytes in the named charset (any letter case, quotes allowed) as UTF-8. Without a charset, with
// one the system does not know, or when the bytes do not fit it: the bytes themselves when they
// are valid UTF-8, else Windows-1252, which is what unlabelled text from Windows mostly is.
// ISO-8859-1 and US-ASCII are read as Windows-1252, as mail readers do, since Outlook labels
// Windows-1252 text with them. Bytes that are UTF-8 as they stand are handed back themselves.
std::string decodeToUtf8(std::string bytes, std::string_view charset = {});

// Every line break ("\n", "\r\n" or a lone "\r") as "\r\n", the way Outlook hands out bodies;
// a text whose breaks are all "\r\n" already is handed back itself.
std::string withCrLf(std::string text);

// A path as UTF-8, for error descriptions.
std::string pathForDisplay(const std::filesystem::path& path);

}  // namespace outlook::directory
