/*
 * Builds a fixed tree of folders around the caller's IPM subtree, numbers it in the constructor
 * and later writes it through a FolderWriter. The address of a Folder is the key to its node id,
 * so the tree must not change once numbered. One unnamed folder stands in for the caller's
 * subtree: its id comes from this tree, its content from the caller.
 */
#include "mailbox_layout.h"

#include "store_nodes.h"

namespace pst_writer {

namespace {

// The layout's folders take indexes from here on, depth first, each before its subfolders.
constexpr std::uint32_t kFirstIndex = 0x100;

Folder named(std::string name, std::vector<Folder> subfolders = {}) {
    Folder folder;
    folder.name = std::move(name);
    folder.subfolders = std::move(subfolders);
    return folder;
}

}  // namespace

// Keeps a reference, so the caller's folder must outlive this object.
MailboxLayout::MailboxLayout(const Folder& ipmSubtree) : m_ipmSubtree(ipmSubtree) {
    m_roots.push_back(named(
        "Root - Public",
        {named("IPM_SUBTREE"),
         named("NON_IPM_SUBTREE", {named("EFORMS REGISTRY", {named("Organization Forms")})})}));
    // The last folder holds the IPM subtree's place; the store's own top stands in it.
    m_roots.push_back(named("Root - Mailbox", {named("Common Views"), named("Finder"),
                                               named("Shortcuts"), named("Views"), named("")}));
    // Numbering waits until both roots are in place, since growing m_roots could move them and
    // leave old addresses as keys. Root - Public takes 0x100, Root - Mailbox 0x105 and the last
    // folder 0x10A, which is node 0x2142.
    std::uint32_t index = kFirstIndex;
    for (const Folder& root : m_roots) number(root, index);
}

void MailboxLayout::number(const Folder& folder, std::uint32_t& index) {
    m_nids[&folder] = nidOf(index++, kTypeFolder);
    for (const Folder& child : folder.subfolders) number(child, index);
}

const Folder& MailboxLayout::ipmSubtreePlace() const {
    return m_roots.back().subfolders.back();
}

const Folder& MailboxLayout::shown(const Folder& folder) const {
    // Lets the parent list the subtree under its real name instead of the placeholder's empty one.
    return &folder == &ipmSubtreePlace() ? m_ipmSubtree : folder;
}

Nid MailboxLayout::ipmSubtree() const {
    return m_nids.at(&ipmSubtreePlace());
}

Nid MailboxLayout::finder() const {
    // Found by position, so Finder must stay second in the constructor's list.
    return m_nids.at(&m_roots.back().subfolders[1]);
}

std::vector<Subfolder> MailboxLayout::rootSubfolders() const {
    std::vector<Subfolder> subfolders;
    for (const Folder& root : m_roots) subfolders.push_back({m_nids.at(&root), &root});
    return subfolders;
}

void MailboxLayout::write(FolderWriter& writer, const std::vector<Subfolder>& subfolders) const {
    for (const Folder& root : m_roots) writeTree(writer, root, kRootFolder, subfolders);
}

void MailboxLayout::writeTree(FolderWriter& writer, const Folder& folder, Nid parent,
                              const std::vector<Subfolder>& ipmSubfolders) const {
    const Nid nid = m_nids.at(&folder);
    // The placeholder has no children here, so the walk ends with the subfolders the caller
    // planned.
    if (&folder == &ipmSubtreePlace()) {
        writer.writeNodes(nid, parent, m_ipmSubtree, ipmSubfolders, writer.emptyContents());
        return;
    }
    std::vector<Subfolder> subfolders;
    for (const Folder& child : folder.subfolders) {
        subfolders.push_back({m_nids.at(&child), &shown(child)});
    }
    writer.writeNodes(nid, parent, folder, subfolders, writer.emptyContents());
    for (const Folder& child : folder.subfolders) writeTree(writer, child, nid, ipmSubfolders);
}

}  // namespace pst_writer
