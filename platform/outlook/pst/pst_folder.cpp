/*
 * Serves a folder's items by position, reading each from the file's nodes on demand and publishing
 * the record for later calls. item() first looks for a kept record, otherwise reads through
 * itemProperties() and hands the result to keep(). Failures to read leave item() as store errors
 * that name the file, folder and position.
 */
#include "pst/pst_folder.h"

#include <new>

#include "mapi/format_error.h"
#include "mapi/item_record_reader.h"
#include "mapi/message_class.h"
#include "pst/file_error.h"
#include "pst/format/property_tags.h"

namespace outlook::pst {

// m_kept is sized from the member, not the parameter already moved from, so m_itemIdentifiers must
// stay declared before it. Its slots start null.
PstFolder::PstFolder(OpenPstFile& file, std::string name, Nid identifier,
                     std::string containerClass, std::vector<Nid> itemIdentifiers)
    : m_file(file),
      m_name(std::move(name)),
      m_identifier(identifier),
      m_containerClass(std::move(containerClass)),
      m_itemIdentifiers(std::move(itemIdentifiers)),
      m_kept(std::make_unique<std::atomic<const KeptRecord*>[]>(m_itemIdentifiers.size())) {}

const store::Folder& PstFolder::folder(std::size_t index) const {
    return *m_subfolders.at(index);
}

void PstFolder::addSubfolder(std::unique_ptr<PstFolder> folder) {
    m_subfolders.push_back(std::move(folder));
}

store::ItemRecord PstFolder::item(std::size_t index) const {
    // The only bounds check on this path: the accesses to m_kept and m_itemIdentifiers below are
    // unchecked.
    if (index >= itemCount()) {
        throw itemError(index,
                        "la carpeta solo tiene " + std::to_string(itemCount()) + " elementos");
    }
    // Acquire pairs with the release in keep(), so a thread that sees the pointer also sees the
    // whole record behind it.
    if (const KeptRecord* kept = m_kept[index].load(std::memory_order_acquire)) {
        return KeptRecords::record(*kept);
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
    keep(index, record);
    return record;
}

mapi::ItemProperties PstFolder::itemProperties(std::size_t index) const {
    const Nid wanted = m_itemIdentifiers[index];
    // A zero id still holds its place in the list, so the positions of later items do not shift.
    if (wanted == 0)
        throw mapi::FormatError("su fila en la tabla de la carpeta no indica ningún elemento");
    return m_file.nodes->properties(wanted);
}

bool PstFolder::holdsContacts(std::size_t maxItems) const {
    // Unreadable items use up the limit too, and the scan stops at the first contact.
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
    // Relaxed is enough because the pointer is only tested, not followed.
    if (m_kept[index].load(std::memory_order_relaxed)) return;
    const KeptRecord* kept = m_file.kept.keep(record);
    // Without a kept copy the slot stays null and the next call reads the item again.
    if (!kept) return;
    // Another thread may have kept the same item meanwhile; its copy stays, unused, in the
    // budget.
    const KeptRecord* none = nullptr;
    // Only a null slot is filled, so a pointer other threads may already be using is not replaced.
    m_kept[index].compare_exchange_strong(none, kept, std::memory_order_release,
                                          std::memory_order_relaxed);
}

}  // namespace outlook::pst
