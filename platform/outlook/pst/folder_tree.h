#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pst/pst_folder.h"

namespace outlook::pst {

// The folder of that node, with its container class and items read, and its subfolders (as its
// hierarchy table lists them) below it. Search folders are left out, and so are subfolders the
// file does not have: nothing of theirs could be shown.
std::unique_ptr<PstFolder> makeFolderTree(OpenPstFile& file, Nid folder, std::string name);

// The subfolder of that name (in any letter case) of the folder, hidden or not, as its hierarchy
// table lists it; nothing when it has none or the table is damaged.
std::optional<Nid> subfolderNamed(const OpenPstFile& file, Nid folder, std::string_view name);

// The first folder, in walk order (a folder before its subfolders, subfolders in the file's
// order), that meets the condition, the root included; nullptr when none does.
const PstFolder* findFolder(const PstFolder& root,
                            const std::function<bool(const PstFolder&)>& condition);

}  // namespace outlook::pst
