#pragma once

#include <cstddef>
#include <memory>

#include "store/store.h"

namespace outlook::server {

// The store as the object model sees it, with its items read ahead: once a folder's items are
// fetched in order, its next items are read and parsed on worker threads while the caller
// handles the one it has, a window of items at a time, never the whole folder.
//
// What a fetch gives is what reading at call time would give: the same record, or the same
// exception for a damaged item, carried to the fetch that asks for that item. An item read ahead
// is handed out only if the store's files have not changed since it was opened; once they have,
// every item is read at its fetch again, as the store that changed is opened afresh at the next
// connection anyway. A store whose change check is costly (a directory that the kernel cannot
// watch, checked one stat() per file) is read at call time throughout.
//
// The workers belong to the store: they are started at the first walk and joined when the store
// goes, after finishing the item each is reading. Fetches come from one thread at a time, as the
// object model's calls do; the inner store's item() is called from several threads at once, which
// both backends allow.
std::shared_ptr<const store::Store> withReadAhead(std::shared_ptr<const store::Store> inner,
                                                  std::size_t workers);

// The cores this process may run on, at least 1: how many workers a store reads ahead with.
std::size_t usableCores();

}  // namespace outlook::server
