#include "pst/open_pst_file.h"

namespace outlook::pst {

OpenPstFile::OpenPstFile(const std::filesystem::path& file, PstReader reader) : path(file) {
    if (reader == PstReader::ByFormat) nodes = ownReaderNodes(file);
    if (!nodes) nodes = libpffNodes(file);
}

}  // namespace outlook::pst
