#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/store.h"

// Outlook's item file (.msg): one message, contact or other item saved from Outlook, as a
// compound file of MAPI properties. Only the top-level item is read; its attachments and the
// messages embedded in them are parts of it, never items of their own.
namespace outlook::msg {

// The item in a .msg file's bytes, read as an item of a .pst is: its kind from its message
// class, its 8-bit strings in its own code page (else Windows-1252). Its size is
// PR_MESSAGE_SIZE where the file keeps it, else the file's own size. Throws mapi::FormatError
// saying why the bytes are no readable item file.
store::ItemRecord readItemFile(std::string_view bytes);
// The same from a file, of which only the streams of the properties the record holds are read:
// an attachment costs nothing but its place in the directory.
store::ItemRecord readItemFileAt(const std::filesystem::path& file);

// Only the message class of the item in the bytes, for telling kinds apart cheaply; empty when
// the file has none. Throws mapi::FormatError as readItemFile does.
std::string messageClassOf(std::string_view bytes);
std::string messageClassAt(const std::filesystem::path& file);

}  // namespace outlook::msg
