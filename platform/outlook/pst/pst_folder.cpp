#include "pst/pst_folder.h"

#include <new>

#include "mapi/format_error.h"
#include "mapi/item_record_reader.h"
#include "mapi/message_class.h"
#include "pst/file_error.h"
#include "pst/format/property_tags.h"

namespace outlook::pst {

namespace {

// Enough for the texts of some tens of thousands of ordinary messages.
constexpr std::size_t kCacheBudgetBytes = 64 * 1024 * 1024;

// What a text of a kept record costs the heap: nothing for one short enough to live inside the
// string, else its bytes and NUL as malloc hands them out (16-byte steps after an 8-byte header).
std::size_t heapBytes(const std::string& text) {
    constexpr std::size_t kInline = 15;
    if (text.size() <= kInline) return 0;
    return (text.size() + 1 + 8 + 15) / 16 * 16;
}

// What keeping a record costs: the map's node (record, key, link and cached hash, with malloc's
// header) and its texts. Counting only the texts' lengths let the records kept of a file of
// 100,000 messages take some 10 MiB more than the budget.
std::size_t footprint(const store::ItemRecord& r) {
    std::size_t bytes = sizeof r + 4 * sizeof(std::size_t);
    for (const std::string* text :
         {&r.subject, &r.body, &r.senderName, &r.fullName, &r.email1Address,
          &r.mobileTelephoneNumber, &r.businessTelephoneNumber, &r.homeTelephoneNumber,
          &r.personalHomePage}) {
        bytes += heapBytes(*text);
    }
    return bytes;
}

}  // namespace

PstFolder::PstFolder(OpenPstFile& file, std::string name, Nid identifier,
                     std::string containerClass, std::vector<Nid> itemIdentifiers)
    : m_file(file),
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
    {
        std::lock_guard lock(m_file.mutex);
        if (const auto kept = m_records.find(index); kept != m_records.end()) return kept->second;
    }
    // The reading itself holds no lock: each reader of the file guards what it must.
    store::ItemRecord record;
    try {
        record = mapi::readItemRecord(itemProperties(index), m_file.codePage);
    } catch (const mapi::FormatError& failure) {
        throw itemError(index, failure.what());
    } catch (const std::bad_alloc& failure) {
        throw itemError(index, readingFailureText(failure));
    }
    std::lock_guard lock(m_file.mutex);
    keep(index, record);
    return record;
}

mapi::ItemProperties PstFolder::itemProperties(std::size_t index) const {
    const Nid wanted = m_itemIdentifiers[index];
    if (wanted == 0)
        throw mapi::FormatError("su fila en la tabla de la carpeta no indica ningún elemento");
    return m_file.nodes->properties(wanted);
}

bool PstFolder::holdsContacts(std::size_t maxItems) const {
    for (std::size_t i = 0; i < itemCount() && i < maxItems; ++i) {
        try {
            const auto messageClass = itemProperties(i).text(tags::kMessageClass);
            if (messageClass && mapi::itemKindOf(*messageClass) == store::ItemKind::Contact)
                return true;
        } catch (const mapi::FormatError&) {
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
    if (m_records.contains(index)) return;
    const std::size_t bytes = footprint(record);
    if (m_file.cachedBytes + bytes > kCacheBudgetBytes) return;
    m_records.emplace(index, record);
    m_file.cachedBytes += bytes;
}

}  // namespace outlook::pst
