#include "server/store_cache.h"

#include <algorithm>
#include <map>

#include "com/dispatch_object.h"
#include "directory/directory_store.h"
#include "pst/pst_store.h"
#include "text/code_page.h"

namespace outlook::server {

namespace {

[[noreturn]] void fail(const std::string& description) {
    throw com::DispatchError{com::E_FAIL, text::utf8ToUtf16(description)};
}

bool isDataFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pst" || extension == ".ost";
}

std::shared_ptr<const store::Store> openUncached(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        fail("The store " + path.string() + " named in the Outlook profile does not exist");
    }
    try {
        if (std::filesystem::is_directory(status)) return directory::openDirectoryStore(path);
        if (isDataFile(path)) return pst::openPstStore(path);
    } catch (const store::StoreError& e) {
        fail(e.what());
    }
    fail("The store " + path.string() +
         " named in the Outlook profile is neither a store directory nor a .pst or .ost file");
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
