#pragma once

#include <filesystem>
#include <string_view>

#include "store/store.h"

namespace outlook::directory {

// The mail item in a message file's bytes (an .eml file or a Maildir message):
// - subject: the Subject header with its RFC 2047 words decoded;
// - senderName: the display name of the first From mailbox, else its address;
// - body: the first text/plain part that is not an attachment, else the first such text/html
//   part as plain text; decoded from its charset, line breaks as "\r\n";
// - size: the number of bytes.
// A winmail.dat part (application/ms-tnef) whose correlation key names this message, or that has
// none, gives the body from its properties when it has one, and the subject and sender when the
// headers have none. Missing headers or parts leave their fields empty. Throws StoreError naming
// the file when GMime finds no message in the bytes at all, or when the winmail.dat that holds
// the body is damaged and the mail has no text of its own.
store::ItemRecord readMailRecord(std::string_view bytes, const std::filesystem::path& file);

// The mail item of a message file as a store directory reads it, in the program or in its mail
// reader process alike: its bytes read at this call, then readMailRecord. Throws StoreError
// naming the file when it cannot be read.
store::ItemRecord readMailFile(const std::filesystem::path& file);

}  // namespace outlook::directory
