#pragma once

#include <optional>
#include <string_view>

#include "com/hresult.h"

// The one table of message texts of the automation layer: the system's text for each HRESULT
// it or the stand-in can produce, worded exactly as Windows words them, and the messages that
// the client side builds itself.
namespace com {

// The system's text for a code, trailing full stop included, or nothing when it has none.
std::optional<std::string_view> systemMessage(HRESULT code);

namespace messages {
inline constexpr std::string_view kOleError = "OLE error %.8X";
inline constexpr std::string_view kMethodNotSupported =
    "Method '%s' not supported by automation object";
inline constexpr std::string_view kNotAnObject = "Variant does not reference an automation object";
inline constexpr std::string_view kInvalidConversion = "Invalid variant type conversion";
}  // namespace messages

}  // namespace com
