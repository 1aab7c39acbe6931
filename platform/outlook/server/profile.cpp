#include "server/profile.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "com/dispatch_object.h"
#include "profile/profile_file.h"
#include "store/store_texts.h"
#include "text/code_page.h"

namespace outlook::server {

namespace {

[[noreturn]] void fail(const std::string& description) {
    throw com::DispatchError{com::E_FAIL, text::utf8ToUtf16(description)};
}

}  // namespace

std::vector<std::filesystem::path> readProfile(const std::filesystem::path& location) {
    std::optional<profile::ProfileFile> file;
    try {
        file = profile::ProfileFile::read(location);
    } catch (const std::runtime_error& e) {
        fail(std::string(e.what()) + ". Corrija el perfil con \"" +
             std::string(store::kProfileToolName) + "\"");
    }
    if (!file->exists()) {
        fail("No hay perfil de Outlook predeterminado: el archivo \"" + location.string() +
             "\" no existe. Añada sus archivos de datos o carpetas de almacén con \"" +
             std::string(store::kProfileToolName) + "\"");
    }
    std::vector<std::filesystem::path> stores = file->stores();
    if (stores.empty()) {
        fail("El perfil de Outlook predeterminado \"" + location.string() +
             "\" no tiene ningún almacén. Añada uno con \"" + std::string(store::kProfileToolName) +
             "\"");
    }
    return stores;
}

}  // namespace outlook::server
