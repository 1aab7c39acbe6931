/*
 * Opens a profile's stores in order, letting any but the first fail. Failed paths enter a
 * process-wide set that later calls consult, so they are skipped without another attempt.
 */
#include "server/opened_stores.h"

#include <mutex>
#include <set>

#include "com/dispatch_object.h"
#include "profile/left_out_stores.h"
#include "server/store_cache.h"
#include "text/code_page.h"

namespace outlook::server {

namespace {

struct LeftOut {
    std::mutex mutex;
    std::set<std::filesystem::path> paths;
};

LeftOut& leftOut() {
    static LeftOut instance;
    return instance;
}

}  // namespace

std::vector<StorePtr> openProfileStores(const std::vector<std::filesystem::path>& paths) {
    std::vector<StorePtr> stores;
    std::vector<profile::LeftOutStore> newlyLeftOut;
    LeftOut& all = leftOut();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Opened outside the try and without consulting the set, so its failure reaches the
        // caller.
        if (i == 0) {
            stores.push_back(openStore(paths[i]));
            continue;
        }
        {
            // Locked for the lookup only; a slow openStore does not hold up other threads here.
            const std::lock_guard lock(all.mutex);
            if (all.paths.contains(paths[i])) continue;
        }
        try {
            stores.push_back(openStore(paths[i]));
        } catch (const com::DispatchError& failure) {
            const std::lock_guard lock(all.mutex);
            all.paths.insert(paths[i]);
            newlyLeftOut.push_back({paths[i], text::utf16ToUtf8(failure.description)});
        }
    }
    // Told after the loop, so one notice covers every store this call left out.
    if (!newlyLeftOut.empty()) {
        if (const auto notice = profile::leftOutNotice()) notice->tellLeftOut(newlyLeftOut);
    }
    return stores;
}

}  // namespace outlook::server
