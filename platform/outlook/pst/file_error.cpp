/*
 * Builds the Spanish error texts for a data file. cannotOpenError only adds its fixed phrase and
 * leaves the quoted path to fileError.
 */
#include "pst/file_error.h"

#include <cerrno>
#include <new>
#include <string>

#include "store/store_texts.h"

namespace outlook::pst {

store::StoreError fileError(const std::filesystem::path& file, std::string_view what) {
    std::string text = "El archivo de datos \"" + file.string() + "\" ";
    text += what;
    return store::StoreError(text);
}

store::StoreError cannotOpenError(const std::filesystem::path& file, std::string_view why) {
    std::string what = "no se puede abrir: ";
    what += why;
    return fileError(file, what);
}

std::string readingFailureText(const std::exception& failure) {
    // Matches derived types too, such as std::bad_array_new_length.
    if (dynamic_cast<const std::bad_alloc*>(&failure)) return store::systemErrorText(ENOMEM);
    return failure.what();
}

}  // namespace outlook::pst
