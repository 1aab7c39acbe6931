/*
 * Records a data file's size and modification time, and later tells whether they still match.
 * checkDataFile throws an error worded for the user when the path is not a regular file or cannot
 * be queried, while dataFileChanged counts a failed query as a change.
 */
#include "pst/data_file_checks.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "pst/file_error.h"
#include "store/store_texts.h"

namespace outlook::pst {

namespace {

constexpr std::string_view kFolderNotFile = "no es un archivo, sino una carpeta";

}  // namespace

DataFileState checkDataFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // A missing file passes here and is reported as ENOENT just below.
    if (error && error != std::errc::no_such_file_or_directory) {
        throw cannotOpenError(file, store::systemErrorText(error.value()));
    }
    if (!std::filesystem::exists(status))
        throw cannotOpenError(file, store::systemErrorText(ENOENT));
    if (std::filesystem::is_directory(status)) throw cannotOpenError(file, kFolderNotFile);
    if (!std::filesystem::is_regular_file(status)) {
        throw cannotOpenError(file, store::systemErrorText(store::kNotARegularFile));
    }
    DataFileState state;
    state.size = std::filesystem::file_size(file, error);
    // Runs only when the size was read, since a successful call would clear the error and hide the
    // first failure.
    if (!error) state.modified = std::filesystem::last_write_time(file, error);
    if (error) throw cannotOpenError(file, store::systemErrorText(error.value()));
    return state;
}

bool dataFileChanged(const std::filesystem::path& file, const DataFileState& state) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) return true;
    const auto size = std::filesystem::file_size(file, error);
    return error || modified != state.modified || size != state.size;
}

}  // namespace outlook::pst
