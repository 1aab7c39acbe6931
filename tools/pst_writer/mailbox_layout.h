#pragma once

#include <map>
#include <vector>

#include "folder_writer.h"
#include "node_database.h"
#include "pst_description.h"

// The folders around an .ost's mailbox, with the names and node ids of Outlook's own file:
// "Root - Public", with the empty public folders, and "Root - Mailbox", with Outlook's views and
// finder and, last, the IPM subtree, which is the mailbox the user sees (node 0x2142). Both sit
// under the file's root folder.
namespace pst_writer {

class MailboxLayout {
public:
    explicit MailboxLayout(const Folder& ipmSubtree);
    MailboxLayout(const MailboxLayout&) = delete;
    MailboxLayout& operator=(const MailboxLayout&) = delete;

    Nid ipmSubtree() const;
    Nid finder() const;
    // The root folder's subfolders.
    std::vector<Subfolder> rootSubfolders() const;

    // Writes the layout's folders, the IPM subtree's own nodes among them (subfolders: its
    // planned subfolders, written after it). The IPM subtree holds no messages.
    void write(FolderWriter& writer, const std::vector<Subfolder>& subfolders) const;

private:
    void number(const Folder& folder, std::uint32_t& index);
    const Folder& ipmSubtreePlace() const;
    const Folder& shown(const Folder& folder) const;
    void writeTree(FolderWriter& writer, const Folder& folder, Nid parent,
                   const std::vector<Subfolder>& ipmSubfolders) const;

    const Folder& m_ipmSubtree;
    std::vector<Folder> m_roots;
    std::map<const Folder*, Nid> m_nids;
};

}  // namespace pst_writer
