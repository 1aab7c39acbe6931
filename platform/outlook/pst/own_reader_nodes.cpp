/*
 * Reads a data file's nodes through one database object and turns them into property sets and
 * lists of row ids. Each call looks its node up afresh, and the name map built at construction
 * serves every property read.
 */
#include <string>

#include "mapi/format_error.h"
#include "pst/file_nodes.h"
#include "pst/ltp/table_context.h"
#include "pst/messaging/context_properties.h"
#include "pst/messaging/name_to_id_map.h"

namespace outlook::pst {

namespace {

class OwnReaderNodes final : public FileNodes {
public:
    explicit OwnReaderNodes(const std::filesystem::path& file)
        : m_database(file), m_names(m_database) {}

    bool has(Nid nid) const override { return m_database.findNode(nid).has_value(); }

    mapi::ItemProperties properties(Nid nid) const override {
        // A missing node throws here, whereas a missing table gives an empty list in tableRows.
        const auto node = m_database.findNode(nid);
        if (!node) throw mapi::FormatError("el archivo no tiene el nodo " + std::to_string(nid));
        return mapi::ItemProperties(contextProperties(PropertyContext(m_database, *node), m_names));
    }

    std::vector<Nid> subfolders(Nid folder) const override {
        return tableRows(folder, kNodeTypeHierarchyTable);
    }

    std::vector<Nid> items(Nid folder) const override {
        return tableRows(folder, kNodeTypeContentsTable);
    }

private:
    std::vector<Nid> tableRows(Nid folder, Nid tableType) const {
        // A folder and its tables share an id except for the type bits, so folder 0x122 has its
        // hierarchy table at 0x12D.
        const auto node = m_database.findNode((folder & ~kNodeTypeMask) | tableType);
        if (!node) return {};
        return tableRowIds(m_database, *node);
    }

    // Must stay declared before m_names, whose constructor reads from it.
    NodeDatabase m_database;
    NameToIdMap m_names;
};

}  // namespace

std::unique_ptr<FileNodes> ownReaderNodes(const std::filesystem::path& file) {
    return std::make_unique<OwnReaderNodes>(file);
}

}  // namespace outlook::pst
