/*
 * Reads the bytes as a winmail.dat stream and requires UTF-8 of its texts, taking a FormatError as
 * a proper refusal.
 */
#include "inputs.h"
#include "mapi/format_error.h"
#include "text/charset_text.h"
#include "tnef/tnef_message.h"

namespace fuzzing {

namespace {

void expectUtf8(std::string_view text, const char* what) {
    if (!text::isValidUtf8(text, true)) {
        throw WrongResult(std::string(what) + " is not UTF-8");
    }
}

}  // namespace

void readTnefStream(std::string_view bytes) {
    try {
        const outlook::tnef::TnefMessage message(bytes);
        // The key is worked out but not checked; it only must not fail in an undeclared way.
        message.correlationKey();
        expectUtf8(message.subject(), "the subject");
        expectUtf8(message.senderName(), "the sender");
        expectUtf8(message.body(), "the body");
    } catch (const outlook::mapi::FormatError&) {
    }
}

}  // namespace fuzzing
