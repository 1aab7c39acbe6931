#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "com/hresult.h"

namespace com {

// A failed automation call. what() is the message in Windows-1252, exactly as the user reads it.
class OleError : public std::runtime_error {
public:
    OleError(const std::string& message, HRESULT code)
        : std::runtime_error(message), m_code(code) {}

    HRESULT code() const { return m_code; }

    // The message for a failed HRESULT: the system's text, trimmed, or "OLE error XXXXXXXX".
    static OleError fromCode(HRESULT code);
    // The message for an exception the server raised: its description, trimmed, or else the
    // text for its code.
    static OleError fromException(std::u16string_view description, HRESULT code);

private:
    HRESULT m_code;
};

// Drops trailing blanks (and other control characters) and full stops.
std::string trimMessage(std::string_view message);

}  // namespace com
