#include "pst/file_error.h"

#include <string>

namespace outlook::pst {

store::StoreError fileError(const std::filesystem::path& file, std::string_view what) {
    std::string text = "El archivo de datos \"" + file.string() + "\" ";
    text += what;
    return store::StoreError(text);
}

}  // namespace outlook::pst
