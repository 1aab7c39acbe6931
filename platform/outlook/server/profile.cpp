/*
 * Reads the default profile and returns its store paths, turning an unreadable file, a missing one
 * and an empty list into automation errors with Spanish descriptions. The three checks run in that
 * order, so a returned list has at least one path.
 */
#include "server/profile.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "profile/profile_file.h"
#include "server/arguments.h"
#include "store/store_texts.h"

namespace outlook::server {

std::vector<std::filesystem::path> readProfile(const std::filesystem::path& location) {
    std::optional<profile::ProfileFile> file;
    try {
        file = profile::ProfileFile::read(location);
    } catch (const std::runtime_error& e) {
        // failWith must not return: file is still empty here and is dereferenced next.
        failWith(com::E_FAIL, store::profileToMendText(e.what()));
    }
    // A missing file is not a read error; it is told apart here.
    if (!file->exists()) {
        failWith(com::E_FAIL,
                 "No hay perfil de Outlook predeterminado: el archivo \"" + location.string() +
                     "\" no existe. Añada sus archivos de datos o carpetas de almacén con \"" +
                     std::string(store::kProfileToolName) + "\"");
    }
    std::vector<std::filesystem::path> stores = file->stores();
    if (stores.empty()) {
        failWith(com::E_FAIL, "El perfil de Outlook predeterminado \"" + location.string() +
                                  "\" no tiene ningún almacén. Añada uno con \"" +
                                  std::string(store::kProfileToolName) + "\"");
    }
    return stores;
}

}  // namespace outlook::server
