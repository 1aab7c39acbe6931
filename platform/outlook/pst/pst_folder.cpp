#include "pst/pst_folder.h"

#include "pst/file_error.h"
#include "pst/item_properties.h"
#include "pst/item_record_reader.h"
#include "pst/message_class.h"
#include "pst/property_tags.h"

namespace outlook::pst {

namespace {

// Enough for the texts of some tens of thousands of ordinary messages.
constexpr std::size_t kCacheBudgetBytes = 64 * 1024 * 1024;

std::size_t footprint(const store::ItemRecord& r) {
    return sizeof r + r.subject.size() + r.body.size() + r.senderName.size() + r.fullName.size() +
           r.email1Address.size() + r.mobileTelephoneNumber.size() +
           r.businessTelephoneNumber.size() + r.homeTelephoneNumber.size() +
           r.personalHomePage.size();
}

}  // namespace

PstFolder::PstFolder(OpenPstFile& file, PffItem handle, std::string name, std::uint32_t identifier,
                     std::string containerClass, std::vector<std::uint32_t> itemIdentifiers)
    : m_file(file),
      m_handle(std::move(handle)),
      m_name(std::move(name)),
      m_identifier(identifier),
      m_containerClass(std::move(containerClass)),
      m_itemIdentifiers(std::move(itemIdentifiers)) {}

const store::Folder& PstFolder::folder(std::size_t index) const {
    return *m_subfolders.at(index);
}

void PstFolder::addSubfolder(std::unique_ptr<PstFolder> folder) {
    m_subfolders.push_back(std::move(folder));
}

store::ItemRecord PstFolder::item(std::size_t index) const {
    if (index >= itemCount()) {
        throw itemError(index,
                        "la carpeta solo tiene " + std::to_string(itemCount()) + " elementos");
    }
    std::lock_guard lock(m_file.mutex);
    if (const auto kept = m_records.find(index); kept != m_records.end()) return kept->second;
    PffItem message = openItem(index);
    try {
        store::ItemRecord record = readItemRecord(message.get(), m_file.codePage, m_file.size);
        keep(index, record);
        return record;
    } catch (const PffFailure& failure) {
        throw itemError(index, failure.what());
    }
}

// libpff's own way to the item of a table row (libpff_folder_get_sub_message) reads the whole
// table into the folder's handle, some kilobytes a row, and then walks the folder's sub-items
// comparing node ids, several calls a step: a folder of n items costs n squared of them (2.7 ms an
// item at 100,000). Its walk to a sub-item by place is one call a step from the nearer end, about
// three times cheaper; it is used while the item found there is the one the row names. At the
// first that is not, the folder is searched by node id from then on.
PffItem PstFolder::openItem(std::size_t index) const {
    const std::uint32_t wanted = m_itemIdentifiers[index];
    if (m_treeOrder) {
        PffItem candidate;
        std::uint32_t found = 0;
        if (libpff_item_get_sub_item(m_handle.get(), static_cast<int>(index), candidate.out(),
                                     nullptr) == 1 &&
            libpff_item_get_identifier(candidate.get(), &found, nullptr) == 1 && found == wanted) {
            return candidate;
        }
        m_treeOrder = false;
    }
    PffItem message;
    PffError error;
    if (libpff_item_get_sub_item_by_identifier(m_handle.get(), wanted, message.out(),
                                               error.out()) != 1 ||
        !message) {
        throw itemError(
            index, wanted == 0
                       ? std::string("su fila en la tabla de la carpeta no indica ningún elemento")
                       : error.text());
    }
    return message;
}

bool PstFolder::holdsContacts(std::size_t maxItems) const {
    std::lock_guard lock(m_file.mutex);
    for (std::size_t i = 0; i < itemCount() && i < maxItems; ++i) {
        try {
            const PffItem message = openItem(i);
            const ItemProperties properties(message.get(), m_file.size);
            const auto messageClass = properties.text(tags::kMessageClass);
            if (messageClass && itemKindOf(*messageClass) == store::ItemKind::Contact) return true;
        } catch (const PffFailure&) {
            continue;
        } catch (const store::StoreError&) {
            continue;
        }
    }
    return false;
}

store::StoreError PstFolder::itemError(std::size_t index, const std::string& reason) const {
    return fileError(m_file.path, "tiene un elemento que no se puede leer: el " +
                                      std::to_string(index + 1) + " de la carpeta \"" + m_name +
                                      "\" (" + reason + ")");
}

void PstFolder::keep(std::size_t index, const store::ItemRecord& record) const {
    const std::size_t bytes = footprint(record);
    if (m_file.cachedBytes + bytes > kCacheBudgetBytes) return;
    m_records.emplace(index, record);
    m_file.cachedBytes += bytes;
}

}  // namespace outlook::pst
