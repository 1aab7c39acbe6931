#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text as the file keeps it (UTF-16 for Unicode strings, a Windows code page for 8-bit strings and
// HTML bodies) turned into the UTF-8 of the store interface. Nothing here fails: a byte that does
// not fit its code page becomes U+FFFD.
namespace outlook::mapi {

inline constexpr std::uint32_t kWindows1252 = 1252;

std::string utf16LeToUtf8(std::string_view bytes);

// A code page the system does not know is read as Windows-1252. UTF-8 (65001) that is not valid
// UTF-8 is read as Windows-1252 too: ANSI files label text that way that never was.
std::string codePageToUtf8(std::string_view bytes, std::uint32_t codePage);

// A code page that holds 8-bit bytes in place of the one named: the 8-bit code page of the same
// script for a 7-bit one (the Japanese ANSI code page for ISO-2022-JP, Windows-1252 for
// US-ASCII), the code page itself when it is 8-bit already, nothing for UTF-7 and the Unicode
// forms of 16 and 32 bits.
std::optional<std::uint32_t> eightBitCodePage(std::uint32_t codePage);

// A charset as HTML and MIME name it ("iso-8859-2", "Shift_JIS"); nothing when the name is unknown.
std::optional<std::string> charsetToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace outlook::mapi
