/*
 * Decides what a profile path names and opens it accordingly. Everything rests on one
 * classification, storePathKind, which looks at the file system first and at the name only for
 * what is not a folder. openStoreAt sends the result to the directory or the .pst/.ost opener, and
 * turns the two remaining kinds into an error worded by whyNoStore.
 */
#include "profile/store_opening.h"

#include <cerrno>
#include <string>

#include "directory/directory_store.h"
#include "pst/pst_store.h"
#include "store/store_texts.h"
#include "text/ascii_text.h"

namespace outlook::profile {

// The comparison ignores case, so "Correo.PST" counts; a file called just ".pst" does not, because
// std::filesystem gives such a name no extension.
bool isDataFileName(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return text::equalsIgnoringCase(extension, ".pst") ||
           text::equalsIgnoringCase(extension, ".ost");
}

StorePath storePathKind(const std::filesystem::path& path) {
    std::error_code error;
    // Links are followed, so a link to a folder is a store directory. With the error_code overload
    // a failed lookup does not throw: its status counts as not existing and gives Missing.
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return StorePath::Missing;
    // Tested before the name, so a folder called "old.pst" is opened as a store directory.
    if (std::filesystem::is_directory(status)) return StorePath::StoreDirectory;
    return isDataFileName(path) ? StorePath::DataFile : StorePath::Neither;
}

std::string whyNoStore(StorePath kind) {
    switch (kind) {
        case StorePath::Missing:
            return store::systemErrorText(ENOENT);
        case StorePath::Neither:
            return "no es ni una carpeta de almacén ni un archivo .pst u .ost";
        case StorePath::StoreDirectory:
        case StorePath::DataFile:
            break;
    }
    return {};
}

std::shared_ptr<const store::Store> openStoreAt(const std::filesystem::path& path) {
    const StorePath kind = storePathKind(path);
    if (kind == StorePath::StoreDirectory) return directory::openDirectoryStore(path);
    if (kind == StorePath::DataFile) return pst::openPstStore(path);
    throw store::StoreError(store::profileToMendText(
        "El almacén \"" + path.string() + "\" del perfil de Outlook " + whyNoStore(kind)));
}

}  // namespace outlook::profile
