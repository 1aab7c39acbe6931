#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "entry_ids.h"
#include "folder_plan.h"
#include "node_database.h"
#include "property_value.h"
#include "pst_description.h"
#include "table_context.h"

// Folders as nodes: each folder's properties and its three tables (subfolders, contents,
// associated contents), and, for the folders of a plan, their messages.
namespace pst_writer {

// A subfolder as its parent's hierarchy table lists it.
struct Subfolder {
    Nid nid = 0;
    const Folder* folder = nullptr;
};

// The row of a folder in its parent's hierarchy table.
TableRow hierarchyRow(const Folder& folder);

class FolderWriter {
public:
    FolderWriter(NodeDatabase& file, const EntryIds& ids) : m_file(file), m_ids(ids) {}

    // Properties that a particular folder gets beside its own (the Inbox of an .ost keeps the
    // entry ids of the special folders).
    void addProperty(Nid folder, std::uint16_t id, PropertyValue value);

    // The folder's messages, then its subfolders' trees, then its own nodes.
    void writeTree(const FolderPlan& p, Nid parent);
    // A folder's four nodes, with its messages' rows already written as `contents`.
    void writeNodes(Nid nid, Nid parent, const Folder& folder,
                    const std::vector<Subfolder>& subfolders, NodeBlocks contents);
    // An empty contents table.
    NodeBlocks emptyContents();

private:
    NodeDatabase& m_file;
    const EntryIds& m_ids;
    std::map<Nid, std::vector<std::pair<std::uint16_t, PropertyValue>>> m_extra;
};

}  // namespace pst_writer
