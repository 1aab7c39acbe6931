#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "pst_description.h"

// Outlook item files (.msg) from the descriptions the .pst writer takes: one item a file, and a
// store's folders as a store directory of them.
namespace msg_writer {

// How the file lays out what the format leaves open. Outlook: as the files Outlook saves,
// with the name map of every named property the writer knows and its hash buckets. Letter: as
// a writer that follows the format's document to the letter, whose name map holds only the
// names the item uses (its streams empty when it uses none) and no buckets. In both, string
// streams hold no terminator, which their sizes count, and an empty value is a zero-length
// stream, as in Outlook's own files.
enum class MsgShape { Outlook, Letter };

struct MsgOptions {
    // Strings as 8-bit (001E) in this Windows code page, which PR_MESSAGE_CODEPAGE names, as
    // Outlook saves in its ANSI format; nullopt: Unicode strings (001F).
    std::optional<std::uint32_t> codePage;
    MsgShape shape = MsgShape::Outlook;
    // Each item carries an attachment of this many bytes (a binary file, "adjunto.bin") when
    // not 0, for measuring what big files cost.
    std::size_t attachmentBytes = 0;
};

// ordinal: the item's place in its folder, which its time follows.
void writeMsg(const std::filesystem::path& file, const pst_writer::Item& item, std::size_t ordinal,
              const MsgOptions& options = {});

// The store's folders as subfolders of `directory` (created), each item a file "NNNNNN.msg" in
// its folder's order. The top of the store holds no items of its own in a store directory.
// Returns the number of files written.
std::size_t writeMsgDirectory(const std::filesystem::path& directory,
                              const pst_writer::Store& store, const MsgOptions& options = {});

}  // namespace msg_writer
