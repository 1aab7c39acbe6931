#pragma once

#include <string>
#include <string_view>

// The ASCII-only text handling of vCard keywords and file names: letter case and blanks are
// ASCII there, and any other byte passes unchanged.
namespace outlook::directory {

// Without the spaces, tabs, CRs, LFs and form feeds at both ends.
std::string_view trimmed(std::string_view text);
std::string asciiUpper(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix);

}  // namespace outlook::directory
