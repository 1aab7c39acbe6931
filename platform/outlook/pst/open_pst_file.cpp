/*
 * Keeps the path and header, and calls the opener once for the nodes it then owns.
 */
#include "pst/open_pst_file.h"

namespace outlook::pst {

OpenPstFile::OpenPstFile(const std::filesystem::path& file, const FileHeader& fileHeader,
                         FileNodesOpener opener)
    : path(file), header(fileHeader), nodes(opener(file)) {}

}  // namespace outlook::pst
