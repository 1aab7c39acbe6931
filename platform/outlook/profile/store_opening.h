#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "store/store.h"

namespace outlook::profile {

// What a path names for the profile, judged as opening it will judge: a folder is a store
// directory, a file whose name ends in .pst or .ost a data file.
enum class StorePath {
    Missing,
    StoreDirectory,
    DataFile,
    Neither,
};

StorePath storePathKind(const std::filesystem::path& path);

// Whether opening takes a file of that name for a .pst/.ost data file.
bool isDataFileName(const std::filesystem::path& path);

// Why a path of that kind names no store, in Spanish, to follow the path's name ("no existe");
// empty for a store.
std::string whyNoStore(StorePath kind);

// Opens the store that a profile line names: a store directory, or a .pst/.ost file. Throws
// store::StoreError, in Spanish, naming the store and what is wrong; a protected file whose
// password was not given throws store::PasswordRequired.
std::shared_ptr<const store::Store> openStoreAt(const std::filesystem::path& path);

}  // namespace outlook::profile
