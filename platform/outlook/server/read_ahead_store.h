#pragma once

#include <cstddef>
#include <memory>

#include "store/store.h"

namespace outlook::server {

// The store as the object model sees it, with its items read ahead: once a folder's items are
// fetched in order, its next items are read and parsed on worker threads while the caller
// handles the one it has, a few runs of consecutive items at a time, never the whole folder. A
// folder of a handful of items is read at call time.
//
// What a fetch gives is what reading at call time would give: the same record, or the same
// exception for a damaged item, carried to the fetch that asks for that item. The store's files
// are checked for changes once for each run handed to the fetches, after the run was read: a
// change made before then is seen, and every item from then on is read at its fetch, as the
// store that changed is opened afresh at the next connection anyway. A change made while the
// fetches go through a run already handed over is seen at the next run: the items of that run
// give what their files held when read. A store whose change check is costly (a directory that
// the kernel cannot watch, checked one stat() per file) is read at call time throughout.
//
// The workers belong to the store: they are started at the first walk and joined when the store
// goes, after finishing the item each is reading. Fetches come from one thread at a time, as the
// object model's calls do; the inner store's item() is called from several threads at once, which
// both backends allow. With no workers the inner store is given as it is.
std::shared_ptr<const store::Store> withReadAhead(std::shared_ptr<const store::Store> inner,
                                                  std::size_t workers);

// The workers for the cores this process may run on: one core is left to the fetching thread,
// and four workers at most, as four keep ahead of the fetches and more only meet on the
// allocator's and GLib's locks, which costs processor time and gains none.
std::size_t readAheadWorkers();

}  // namespace outlook::server
