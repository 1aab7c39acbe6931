/*
 * Keeps opened stores in one map under their canonical paths, so that two spellings of a path
 * share a store. openStore reuses an entry until its files change; OpenStores empties the map at
 * its end and then requires that no read-ahead worker is left.
 */
#include "server/store_cache.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "profile/store_opening.h"
#include "server/arguments.h"
#include "server/read_ahead_store.h"

namespace outlook::server {

namespace {

using Opened = std::map<std::filesystem::path, std::shared_ptr<const store::Store>>;

Opened& opened() {
    static Opened stores;
    return stores;
}

std::shared_ptr<const store::Store> openUncached(const std::filesystem::path& path) {
    try {
        return withReadAhead(profile::openStoreAt(path), readAheadWorkers());
    } catch (const store::StoreError& e) {
        failWith(com::E_FAIL, e.what());
    }
}

}  // namespace

std::shared_ptr<const store::Store> openStore(const std::filesystem::path& path) {
    std::error_code error;
    auto key = std::filesystem::weakly_canonical(path, error);
    if (error) key = path;
    auto& slot = opened()[key];
    if (!slot || slot->changedOnDisk()) {
        // Emptied before opening: if that throws, the slot stays null and the next call tries
        // again, instead of finding the changed store.
        slot.reset();
        slot = openUncached(key);
    }
    return slot;
}

OpenStores::~OpenStores() {
    // Moved out first, so that a store's end never runs inside the map it is erased from.
    Opened closing = std::move(opened());
    opened().clear();
    closing.clear();
    if (readAheadWorkersRunning() != 0) {
        std::fputs("A store outlived the program's connections: its read-ahead is still running\n",
                   stderr);
        std::abort();
    }
}

}  // namespace outlook::server
