#pragma once

#include <filesystem>
#include <memory>

#include "store/store.h"

namespace outlook::server {

// The stores opened so far, kept so that connecting is cheap; a store whose files changed is
// opened again. Throws com::DispatchError naming the store and the reason when a store cannot be
// opened.
std::shared_ptr<const store::Store> openStore(const std::filesystem::path& path);

// Where one lives, the stores are kept until it ends, rather than for the life of the process.
// A program that connects makes one in main(): the stores read ahead on worker threads, which
// must be joined while the libraries they read through are still there, and a function-local
// static would go after those libraries' own statics (GMime's parser options). By its end no
// Outlook object may hold a store any more; one that still does is a leak, and ends the program
// rather than leave a worker reading while the statics go.
class OpenStores {
public:
    OpenStores() = default;
    ~OpenStores();
    OpenStores(const OpenStores&) = delete;
    OpenStores& operator=(const OpenStores&) = delete;
};

}  // namespace outlook::server
