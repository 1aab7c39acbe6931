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
                     std::string containerClass, std::size_t itemCount)
    : m_file(file),
      m_handle(std::move(handle)),
      m_name(std::move(name)),
      m_identifier(identifier),
      m_containerClass(std::move(containerClass)),
      m_itemCount(itemCount) {}

const store::Folder& PstFolder::folder(std::size_t index) const {
    return *m_subfolders.at(index);
}

void PstFolder::addSubfolder(std::unique_ptr<PstFolder> folder) {
    m_subfolders.push_back(std::move(folder));
}

store::ItemRecord PstFolder::item(std::size_t index) const {
    if (index >= m_itemCount) {
        throw itemError(index, "the folder has only " + std::to_string(m_itemCount) + " items");
    }
    std::lock_guard lock(m_file.mutex);
    if (const auto kept = m_records.find(index); kept != m_records.end()) return kept->second;
    PffItem message;
    PffError error;
    if (libpff_folder_get_sub_message(m_handle.get(), static_cast<int>(index), message.out(),
                                      error.out()) != 1) {
        throw itemError(index, error.text());
    }
    try {
        store::ItemRecord record = readItemRecord(message.get(), m_file.codePage, m_file.size);
        keep(index, record);
        return record;
    } catch (const PffFailure& failure) {
        throw itemError(index, failure.what());
    }
}

bool PstFolder::holdsContacts(std::size_t maxItems) const {
    std::lock_guard lock(m_file.mutex);
    for (std::size_t i = 0; i < m_itemCount && i < maxItems; ++i) {
        PffItem message;
        if (libpff_folder_get_sub_message(m_handle.get(), static_cast<int>(i), message.out(),
                                          nullptr) != 1) {
            continue;
        }
        try {
            const ItemProperties properties(message.get(), m_file.size);
            const auto messageClass = properties.text(tags::kMessageClass);
            if (messageClass && itemKindOf(*messageClass) == store::ItemKind::Contact) return true;
        } catch (const PffFailure&) {
            continue;
        }
    }
    return false;
}

store::StoreError PstFolder::itemError(std::size_t index, const std::string& reason) const {
    return fileError(m_file.path, "has an item that cannot be read: item " +
                                      std::to_string(index + 1) + " of the folder \"" + m_name +
                                      "\" (" + reason + ")");
}

void PstFolder::keep(std::size_t index, const store::ItemRecord& record) const {
    const std::size_t bytes = footprint(record);
    if (m_file.cachedBytes + bytes > kCacheBudgetBytes) return;
    m_records.emplace(index, record);
    m_file.cachedBytes += bytes;
}

}  // namespace outlook::pst
