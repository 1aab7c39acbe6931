#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pst/code_page_text.h"
#include "pst/libpff_handles.h"
#include "store/store.h"

namespace outlook::pst {

// What every folder of one open data file shares.
struct OpenPstFile {
    std::filesystem::path path;  // as the caller named it, for descriptions
    PffFile file;
    std::uint32_t codePage = kWindows1252;  // for 8-bit strings that name no code page
    std::uintmax_t size = 0;                // bytes; no value in the file can be larger
    // libpff's handles on one file must not be used from two threads at once. Also guards the
    // folders' record caches and cachedBytes.
    mutable std::mutex mutex;
    std::size_t cachedBytes = 0;
};

// A folder of the file, holding libpff's handle on it and the node ids of its items in the
// order of its contents table, read once when the file is opened. Records read are kept (the file
// is opened read-only and a changed file is opened afresh), up to a budget per file, beyond which
// items are read again at every call.
class PstFolder final : public store::Folder {
public:
    PstFolder(OpenPstFile& file, PffItem handle, std::string name, std::uint32_t identifier,
              std::string containerClass, std::vector<std::uint32_t> itemIdentifiers);

    std::string name() const override { return m_name; }
    std::size_t folderCount() const override { return m_subfolders.size(); }
    const store::Folder& folder(std::size_t index) const override;
    std::size_t itemCount() const override { return m_itemIdentifiers.size(); }
    store::ItemRecord item(std::size_t index) const override;

    void addSubfolder(std::unique_ptr<PstFolder> folder);
    const PstFolder& subfolder(std::size_t index) const { return *m_subfolders.at(index); }
    libpff_item_t* handle() const { return m_handle.get(); }
    // The folder's node id in the file, which entry ids name.
    std::uint32_t identifier() const { return m_identifier; }
    const std::string& containerClass() const { return m_containerClass; }
    // Whether one of the first maxItems items is a contact; damaged items count as not.
    bool holdsContacts(std::size_t maxItems) const;

private:
    store::StoreError itemError(std::size_t index, const std::string& reason) const;
    PffItem openItem(std::size_t index) const;
    void keep(std::size_t index, const store::ItemRecord& record) const;

    OpenPstFile& m_file;
    PffItem m_handle;
    std::string m_name;
    std::uint32_t m_identifier;
    std::string m_containerClass;
    std::vector<std::uint32_t> m_itemIdentifiers;
    std::vector<std::unique_ptr<PstFolder>> m_subfolders;
    mutable std::unordered_map<std::size_t, store::ItemRecord> m_records;
    // Whether the folder's sub-items in libpff's tree have stood in the table's order so far, as
    // they do when node ids rise with the rows; see openItem.
    mutable bool m_treeOrder = true;
};

}  // namespace outlook::pst
