#pragma once

#include <string>
#include <string_view>

// The system's text is single-byte Windows-1252, held in std::string. Automation strings are
// UTF-16 (std::u16string). Stores and libraries outside the automation boundary speak UTF-8.
namespace text {

// The character written for anything Windows-1252 cannot hold.
inline constexpr char kDefaultChar = '?';

// UTF-16 to Windows-1252; every character the code page lacks (a surrogate pair counts as one
// character, an unpaired surrogate too) becomes kDefaultChar.
std::string toCodePage(std::u16string_view wide);
// Windows-1252 to UTF-16. The five bytes that Windows-1252 leaves undefined map to the C1
// controls of the same value, as Windows does.
std::u16string fromCodePage(std::string_view narrow);

// Windows-1252 and UTF-8 directly, appended to `out`, for texts too large to pass through
// UTF-16 whole. From UTF-8, what the code page lacks becomes kDefaultChar, a malformed byte
// too.
void appendCodePageAsUtf8(std::string& out, std::string_view narrow);
void appendUtf8AsCodePage(std::string& out, std::string_view utf8);
// What toCodePage(utf8ToUtf16(utf8)) gives, in one pass and with no text in between.
std::string utf8ToCodePage(std::string_view utf8);
// The bytes appendCodePageAsUtf8 makes of `narrow`.
std::size_t utf8SizeOfCodePage(std::string_view narrow);

// UTF-8 and UTF-16; malformed UTF-8 sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view wide);
// UTF-16 stored little-endian, two bytes a unit (an odd last byte is no unit), to UTF-8 as
// utf16ToUtf8 gives it.
std::string utf16LeToUtf8(std::string_view bytes);

// How many bytes at the start of `bytes` are ASCII, which UTF-8 and Windows-1252 write alike.
std::size_t asciiPrefix(std::string_view bytes);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace text
