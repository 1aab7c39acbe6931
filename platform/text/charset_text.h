#pragma once

#include <optional>
#include <string>
#include <string_view>

// Bytes in a charset turned into UTF-8, for the readers of mail and of Outlook's files; each
// keeps its own rules for labels and for text that fits no label.
namespace text {

// Whether the bytes are UTF-8: no overlong forms, surrogates or values past U+10FFFF, and no NUL
// unless allowed (message parts and vCards have none; strings of a data file may).
bool isValidUtf8(std::string_view bytes, bool allowNul = false);

std::string windows1252ToUtf8(std::string_view bytes);

enum class BadBytes {
    Replace,  // each byte that does not fit becomes U+FFFD, and the rest is converted
    Refuse,   // bytes that do not fit fail the whole conversion
};

// Bytes in a charset the system's converter knows (its name as iconv takes it), as UTF-8; nothing
// when the name is unknown, or when a byte does not fit and BadBytes::Refuse was asked.
std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& charset,
                                         BadBytes bad);

}  // namespace text
