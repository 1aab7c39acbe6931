#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/store.h"

namespace outlook::pst {

// A StoreError whose description names the data file, quoted, followed by what went wrong:
// "El archivo de datos \"/home/ana/old.pst\" tiene un elemento que no se puede leer: …".
store::StoreError fileError(const std::filesystem::path& file, std::string_view what);

// The file could not be opened, and why: "El archivo de datos \"/home/ana/old.pst\" no se puede
// abrir: no es un archivo de datos de Outlook (.pst u .ost)".
store::StoreError cannotOpenError(const std::filesystem::path& file, std::string_view why);

// The reason of a failure met while reading a file's structures, in the user's words.
// std::bad_alloc, for a size the file declares that cannot be had, is put as the system's
// ENOMEM; anything else is the reader's own description.
std::string readingFailureText(const std::exception& failure);

}  // namespace outlook::pst
