#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pst/open_pst_file.h"
#include "store/store.h"

namespace outlook::pst {

// A folder of the file: its node id and the node ids of its items in the order of its contents
// table, read once when the file is opened. Records read are kept (the file is opened read-only
// and a changed file is opened afresh), up to a budget per file, beyond which items are read
// again at every call.
class PstFolder final : public store::Folder {
public:
    PstFolder(OpenPstFile& file, std::string name, Nid identifier, std::string containerClass,
              std::vector<Nid> itemIdentifiers);

    std::string name() const override { return m_name; }
    std::size_t folderCount() const override { return m_subfolders.size(); }
    const store::Folder& folder(std::size_t index) const override;
    std::size_t itemCount() const override { return m_itemIdentifiers.size(); }
    store::ItemRecord item(std::size_t index) const override;

    void addSubfolder(std::unique_ptr<PstFolder> folder);
    const PstFolder& subfolder(std::size_t index) const { return *m_subfolders.at(index); }
    // The folder's node id in the file, which entry ids name.
    Nid identifier() const { return m_identifier; }
    const std::string& containerClass() const { return m_containerClass; }
    // Whether one of the first maxItems items is a contact; damaged items count as not.
    bool holdsContacts(std::size_t maxItems) const;

private:
    store::StoreError itemError(std::size_t index, const std::string& reason) const;
    mapi::ItemProperties itemProperties(std::size_t index) const;
    void keep(std::size_t index, const store::ItemRecord& record) const;

    OpenPstFile& m_file;
    std::string m_name;
    Nid m_identifier;
    std::string m_containerClass;
    std::vector<Nid> m_itemIdentifiers;
    std::vector<std::unique_ptr<PstFolder>> m_subfolders;
    // The record kept of each item, or null; set once, by whichever thread read the item
    // first, and read without a lock: threads reading ahead keep records of the same folder at
    // once, and a lock over a map of them made each thread's reading half again as costly.
    std::unique_ptr<std::atomic<const KeptRecord*>[]> m_kept;
};

}  // namespace outlook::pst
