#pragma once

#include <filesystem>
#include <string_view>

#include "store/store.h"

namespace outlook::pst {

// A StoreError whose description names the data file, quoted, followed by what went wrong:
// "El archivo de datos \"/home/ana/old.pst\" no se puede abrir: no es un archivo de datos de
// Outlook (.pst u .ost)".
store::StoreError fileError(const std::filesystem::path& file, std::string_view what);

}  // namespace outlook::pst
