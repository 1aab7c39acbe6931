/*
 * Turns a planned folder tree into nodes. For each folder, writeTree writes the messages while
 * collecting their rows in a contents table, then recurses into the subfolders, and last hands the
 * finished table to writeNodes, which adds the folder's properties and its other tables. Extra
 * properties wait in a map under the folder's id until writeNodes looks them up, so addProperty
 * has to be called before that folder is written.
 */
#include "folder_writer.h"

#include "message_writer.h"
#include "property_context.h"
#include "pst/format/property_tags.h"
#include "store_nodes.h"
#include "table_columns.h"

namespace pst_writer {

namespace tags = outlook::pst::tags;

TableRow hierarchyRow(const Folder& folder) {
    TableRow row{
        {tagOf(tags::kDisplayName, tags::kTypeUnicode), unicodeValue(folder.name)},
        {tagOf(tags::kContentCount, tags::kTypeInt32),
         int32Value(static_cast<std::int32_t>(folder.items.count))},
        {tagOf(tags::kContentUnreadCount, tags::kTypeInt32), int32Value(0)},
        {tagOf(tags::kSubfolders, tags::kTypeBoolean), booleanValue(!folder.subfolders.empty())},
    };
    if (!folder.containerClass.empty()) {
        row[tagOf(tags::kContainerClass, tags::kTypeUnicode)] = unicodeValue(folder.containerClass);
    }
    if (folder.hidden) row[tagOf(tags::kAttrHidden, tags::kTypeBoolean)] = booleanValue(true);
    return row;
}

void FolderWriter::addProperty(Nid folder, std::uint16_t id, PropertyValue value) {
    m_extra[folder].emplace_back(id, std::move(value));
}

void FolderWriter::writeTree(const FolderPlan& p, Nid parent) {
    const Folder& folder = *p.folder;
    // The plan fixed this id beforehand, so messages and subfolders can name their parent before
    // the parent's own node is written.
    const Nid folderNid = nidOf(p.index, kTypeFolder);
    TableWriter contents(m_file, contentsColumns());
    for (std::size_t i = 0; i < folder.items.count; ++i) {
        // Follows the range that plan() set aside: with firstItemIndex 10, the item at i = 2 gets
        // index 12.
        const Nid nid = nidOf(p.firstItemIndex + static_cast<std::uint32_t>(i), kTypeMessage);
        contents.addRow(nid, writeMessage(m_file, m_ids, folder.items.at(i), nid, folderNid, i));
    }
    const NodeBlocks contentsBlocks = contents.finish();
    std::vector<Subfolder> subfolders;
    for (const auto& child : p.children) {
        writeTree(child, folderNid);
        subfolders.push_back({nidOf(child.index, kTypeFolder), child.folder});
    }
    writeNodes(folderNid, parent, folder, subfolders, contentsBlocks);
}

void FolderWriter::writeNodes(Nid nid, Nid parent, const Folder& folder,
                              const std::vector<Subfolder>& subfolders, NodeBlocks contents) {
    PropertyContextWriter pc;
    pc.set(tags::kDisplayName, unicodeValue(folder.name));
    pc.set(tags::kContentCount, int32Value(static_cast<std::int32_t>(folder.items.count)));
    pc.set(tags::kContentUnreadCount, int32Value(0));
    // Taken from the list passed in, whereas hierarchyRow looks at folder.subfolders; if a caller
    // lets the two differ, the folder and its row in the parent's table disagree.
    pc.set(tags::kSubfolders, booleanValue(!subfolders.empty()));
    if (!folder.containerClass.empty()) {
        pc.set(tags::kContainerClass, unicodeValue(folder.containerClass));
    }
    if (folder.hidden) pc.set(tags::kAttrHidden, booleanValue(true));
    if (const auto extra = m_extra.find(nid); extra != m_extra.end()) {
        for (const auto& [id, value] : extra->second) pc.set(id, value);
    }
    const NodeBlocks folderBlocks = pc.write(m_file);

    TableWriter hierarchy(m_file, hierarchyColumns());
    for (const Subfolder& child : subfolders)
        hierarchy.addRow(child.nid, hierarchyRow(*child.folder));
    const NodeBlocks subfolderBlocks = hierarchy.finish();
    const NodeBlocks associated = emptyContents();
    const std::uint32_t index = indexOf(nid);
    // The four nodes share one index and differ only in their type, which ties the tables to their
    // folder. The folder's node alone carries the parent; the tables are added with 0.
    m_file.addNode(nid, folderBlocks, parent);
    m_file.addNode(nidOf(index, kTypeHierarchyTable), subfolderBlocks, 0);
    m_file.addNode(nidOf(index, kTypeContentsTable), contents, 0);
    m_file.addNode(nidOf(index, kTypeAssociatedTable), associated, 0);
}

NodeBlocks FolderWriter::emptyContents() {
    return TableWriter(m_file, contentsColumns()).finish();
}

}  // namespace pst_writer
