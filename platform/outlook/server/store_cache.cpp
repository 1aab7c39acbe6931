#include "server/store_cache.h"

#include <map>

#include "profile/store_opening.h"
#include "server/arguments.h"
#include "server/read_ahead_store.h"

namespace outlook::server {

namespace {

std::shared_ptr<const store::Store> openUncached(const std::filesystem::path& path) {
    try {
        return withReadAhead(profile::openStoreAt(path), readAheadWorkers());
    } catch (const store::StoreError& e) {
        failWith(com::E_FAIL, e.what());
    }
}

}  // namespace

std::shared_ptr<const store::Store> openStore(const std::filesystem::path& path) {
    static std::map<std::filesystem::path, std::shared_ptr<const store::Store>> opened;
    std::error_code error;
    auto key = std::filesystem::weakly_canonical(path, error);
    if (error) key = path;
    auto& slot = opened[key];
    if (!slot || slot->changedOnDisk()) {
        slot.reset();
        slot = openUncached(key);
    }
    return slot;
}

}  // namespace outlook::server
