#pragma once

#include <filesystem>
#include <memory>

#include "store/store.h"

// The store-directory backend of the stand-in Outlook: a directory of ordinary files read as a
// store.
//
// - The directory is the store and its root folder, named after the directory's own base name.
//   Its subdirectories are folders, recursively; the items of a folder are its .eml, .msg and
//   .vcf files (extension in any letter case). Folders, and items, come in byte-wise order of their
//   names. Names starting with "." are neither folders nor items; other files are ignored.
// - A directory with a "cur" or a "new" subdirectory is a Maildir: one folder whose items are
//   the messages in cur, then those in new (each in byte-wise order, every regular file whose
//   name does not start with "."). Its other subdirectories, tmp among them, are not folders.
// - An .eml file or a Maildir message is one mail item. A .msg file (Outlook's item file) is
//   one item of the kind its message class gives; its attachments are not items. One that
//   cannot be read is still an item, whose fetch throws StoreError saying why. A .vcf file holds
//   one contact (or, for a group card, one distribution list) per vCard, in file order. A .vcf file
//   with content but no BEGIN:VCARD, and a card without END:VCARD, are still items, whose fetch
//   throws StoreError saying so; an empty .vcf file has no items.
// - Opening reads each .vcf file once to find its cards and only stat()s the rest; fetching an
//   item reads its file (or its card's bytes) and parses it again every time.
// - The default contacts folder is the first folder, in a depth-first walk that visits a
//   folder before its subfolders and the subfolders in their order, that holds at least one
//   item from a .vcf file, or a contact among its first 32 .msg files; the root itself does not
//   count. It is looked for when first asked for, since that opens .msg files.
// - changedOnDisk() is true once a directory or an item file of the store was added, removed,
//   renamed or changed (mtime or size) since opening. Where the kernel reports changes, writing
//   to or changing the attributes of any file of a folder that is not hidden counts too.
namespace outlook::directory {

// Opens a store directory; throws outlook::store::StoreError naming the path and the reason.
std::shared_ptr<const outlook::store::Store> openDirectoryStore(const std::filesystem::path& dir);

}  // namespace outlook::directory
