/*
 * Builds the exceptions that report failed automation calls, choosing the server's description
 * when it has one and the text for the code otherwise.
 */
#include "com/ole_error.h"

#include <cstdio>

#include "com/error_texts.h"
#include "text/code_page.h"

namespace com {

std::string trimMessage(std::string_view message) {
    std::size_t end = message.size();
    while (end > 0) {
        // Without the unsigned cast, accented Windows-1252 letters could be negative and be
        // trimmed as if they were blanks.
        const auto c = static_cast<unsigned char>(message[end - 1]);
        if (c > ' ' && c != '.') break;
        --end;
    }
    return std::string(message.substr(0, end));
}

OleError OleError::fromCode(HRESULT code) {
    if (const auto text = systemMessage(code)) return OleError(trimMessage(*text), code);
    char buffer[32];
    // The table's texts are literals, so the format ends in a NUL.
    std::snprintf(buffer, sizeof buffer, messages::kOleError.data(), static_cast<unsigned>(code));
    return OleError(buffer, code);
}

OleError OleError::fromException(std::u16string_view description, HRESULT code) {
    std::string message = trimMessage(text::toCodePage(description));
    // A description of only blanks and full stops counts as none.
    if (message.empty()) return fromCode(code);
    return OleError(message, code);
}

}  // namespace com
