#include "profile/store_opening.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "directory/directory_store.h"
#include "pst/pst_store.h"
#include "store/store_texts.h"

namespace outlook::profile {

namespace {

bool isDataFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pst" || extension == ".ost";
}

}  // namespace

std::shared_ptr<const store::Store> openStoreAt(const std::filesystem::path& path) {
    const std::string mend =
        ". Corrija el perfil con \"" + std::string(store::kProfileToolName) + "\"";
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw store::StoreError("El almacén \"" + path.string() + "\" del perfil de Outlook no existe" +
                                mend);
    }
    if (std::filesystem::is_directory(status)) return directory::openDirectoryStore(path);
    if (isDataFile(path)) return pst::openPstStore(path);
    throw store::StoreError("El almacén \"" + path.string() +
                            "\" del perfil de Outlook no es ni una carpeta de almacén ni un archivo "
                            ".pst u .ost" +
                            mend);
}

}  // namespace outlook::profile
