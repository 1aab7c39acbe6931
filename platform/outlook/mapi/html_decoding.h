#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// HTML bodies are kept as bytes in some charset; these find which and turn them into UTF-8.
namespace outlook::mapi {

// The charset a <meta> tag near the start of the document declares, as written.
std::optional<std::string> declaredCharset(std::string_view html);

// The bytes of an HTML body as UTF-8: a byte-order mark decides first, then the message's
// internet code page (PR_INTERNET_CPID, or the 8-bit code page of its script when it is a 7-bit
// charset and the bytes are not), then the document's own <meta> charset, then the fallback code
// page.
std::string decodeHtml(std::string_view bytes, std::optional<std::uint32_t> internetCodePage,
                       std::uint32_t fallbackCodePage);

}  // namespace outlook::mapi
