#pragma once

#include <cstddef>
#include <memory>

#include "server/read_ahead_queue.h"
#include "store/store.h"

namespace outlook::server {

// The store as the object model sees it, with its items read ahead: once a folder's items are
// fetched in order, its next items are read and parsed on worker threads while the caller
// handles the one it has, a few runs of consecutive items at a time, never the whole folder, and
// on from its last item into the next folders of the tree, depth first, as a search of every
// folder walks them (a few items of the next folder at first, more as the fetches follow). A
// folder of a handful of items is read at call time, and so are items that one thread reads in a
// few microseconds each, about what handing over an item read ahead costs: the workers start
// once two reads in a row at call time took longer.
//
// What a fetch gives is what reading at call time would give: the same record, or the same
// exception for a damaged item, carried to the fetch that asks for that item. The store's files
// are checked for changes once for each run handed to the fetches, after the run was read: a
// change made before then is seen, and every item from then on is read at its fetch, as the
// store that changed is opened afresh at the next connection anyway. A change made while the
// fetches go through a run already handed over is seen at the next run: the items of that run
// give what their files held when read.
//
// A store whose change check is costly (a directory that the kernel cannot watch, checked one
// stat() per file) is read ahead until three checks in a row took over a millisecond each, and
// at call time from then on: one slow check alone may only have lost the processor to other
// work, and until then the reading ahead pays for its checks.
//
// The workers belong to the store: they are started at the first walk and joined when the store
// goes, after finishing the item each is reading. Fetches may come from several threads, as the
// store's contract allows, but take turns: the walk is one cursor, and fetches from two threads
// at once are rarely in order. The inner store's item() is called from several threads at once.
// With no workers the inner store is given as it is.
std::shared_ptr<const store::Store> withReadAhead(std::shared_ptr<const store::Store> inner,
                                                  std::size_t workers,
                                                  read_ahead::Now now = read_ahead::Clock::now);

// The workers for the cores this process may run on: one for each, beside the fetching thread,
// and four at most, as four keep ahead of the fetches and more cost processor time and gain
// none (six, each with its mail reader process, no wall time over a store directory); none on
// a single core.
std::size_t readAheadWorkers();

// The read-ahead workers running in this process, in every store; none once each store with
// read-ahead ended.
std::size_t readAheadWorkersRunning();

}  // namespace outlook::server
