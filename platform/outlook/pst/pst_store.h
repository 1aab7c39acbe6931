#pragma once

#include <filesystem>
#include <memory>

#include "pst/file_nodes.h"
#include "store/store.h"

namespace outlook::pst {

// Opens a .pst or .ost file read-only; throws outlook::store::StoreError naming the file and the
// reason. The store's folders are those of the file's IPM subtree, the ones Outlook shows; a
// file protected by a password is opened only after its password was given (see
// password_gate.h). Its structures are read by our own reader of the format unless another is
// given (tests compare readers that way).
std::shared_ptr<const outlook::store::Store> openPstStore(const std::filesystem::path& file,
                                                          FileNodesOpener opener = ownReaderNodes);

}  // namespace outlook::pst
