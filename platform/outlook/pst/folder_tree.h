#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pst/pst_folder.h"

namespace outlook::pst {

// The folder for a libpff folder handle, with its name, container class and item count read,
// and its subfolders below it. Search folders are left out, and so are subfolders that libpff
// cannot open: nothing of theirs could be shown.
std::unique_ptr<PstFolder> makeFolderTree(OpenPstFile& file, PffItem handle, std::string name);

// The first folder, in walk order (a folder before its subfolders, subfolders in the file's
// order), that meets the condition, the root included; nullptr when none does.
const PstFolder* findFolder(const PstFolder& root,
                            const std::function<bool(const PstFolder&)>& condition);

}  // namespace outlook::pst
