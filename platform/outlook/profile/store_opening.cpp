#include "profile/store_opening.h"

#include <string>

#include "directory/directory_store.h"
#include "pst/pst_store.h"
#include "store/store_texts.h"
#include "text/ascii_text.h"

namespace outlook::profile {

namespace {

bool isDataFile(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return text::equalsIgnoringCase(extension, ".pst") ||
           text::equalsIgnoringCase(extension, ".ost");
}

}  // namespace

std::shared_ptr<const store::Store> openStoreAt(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw store::StoreError(store::profileToMendText("El almacén \"" + path.string() +
                                                         "\" del perfil de Outlook no existe"));
    }
    if (std::filesystem::is_directory(status)) return directory::openDirectoryStore(path);
    if (isDataFile(path)) return pst::openPstStore(path);
    throw store::StoreError(store::profileToMendText(
        "El almacén \"" + path.string() +
        "\" del perfil de Outlook no es ni una carpeta de almacén ni un archivo .pst u .ost"));
}

}  // namespace outlook::profile
