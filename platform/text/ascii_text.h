#pragma once

#include <string>
#include <string_view>

// Letter case and blanks of ASCII alone, for the keywords of formats and protocols (vCard
// properties, MIME charset names, HTML tags, message classes, member names, file extensions):
// they are ASCII, and any other byte or character passes unchanged, whatever the code page.
namespace text {

// Without the spaces, tabs, CRs, LFs and form feeds at both ends.
std::string_view trimmed(std::string_view text);
std::string asciiUpper(std::string_view text);
std::u16string asciiUpper(std::u16string_view wide);
std::string asciiLower(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix);

}  // namespace text
