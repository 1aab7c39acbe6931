/*
 * Answers node queries on a data file through libpff, one call at a time. Each public method takes
 * the mutex and then works through private helpers that expect it to be held. properties() hands
 * back a source that owns its item and shares the mutex, so reads made later, perhaps from another
 * thread, still wait their turn. The mutex is shared but the file is not: such a source must be
 * destroyed before the nodes object it came from.
 */
#include "libpff/libpff_nodes.h"

#include <mutex>

#include "libpff/libpff_handles.h"
#include "libpff/libpff_properties.h"
#include "pst/format/property_tags.h"

namespace outlook::pst {

namespace {

// No value in a file is larger than the file.
std::uint64_t sizeOf(const std::filesystem::path& file) {
    // When the size cannot be read, file_size returns the largest value of its type, so the limit
    // stops nothing and a missing file is left for the open that follows to report.
    std::error_code ignored;
    return std::filesystem::file_size(file, ignored);
}

// libpff's handles on one file must not be used from two threads at once: every call on the
// file, and on the items it gave, holds the one mutex.
class LibpffNodes final : public FileNodes {
public:
    explicit LibpffNodes(const std::filesystem::path& file) : m_maxValueBytes(sizeOf(file)) {
        PffError error;
        if (!m_file.open(file.string(), error)) throw PffFailure(error.text());
    }

    bool has(Nid nid) const override {
        std::lock_guard lock(*m_mutex);
        return item(nid, nullptr);
    }

    mapi::ItemProperties properties(Nid nid) const override {
        std::lock_guard lock(*m_mutex);
        PffItem found;
        PffError error;
        // A result of -1 is a failure inside libpff, while any other result but 1 means that no
        // such node was found. PffFailure is itself a FormatError, so a caller catching
        // FormatError gets both.
        const int result =
            libpff_file_get_item_by_identifier(m_file.get(), nid, found.out(), error.out());
        if (result == -1) throw PffFailure(error.text());
        if (result != 1 || !found)
            throw mapi::FormatError("el archivo no tiene el nodo " + std::to_string(nid));
        // The lock is still held here, so the constructor of LockedSource must not take it: a
        // std::mutex cannot be locked twice by one thread. If that constructor throws, its
        // destructor does not run, and the item is freed by its own wrapper under this same lock.
        return mapi::ItemProperties(
            std::make_unique<LockedSource>(std::move(found), m_mutex, m_maxValueBytes));
    }

    std::vector<Nid> subfolders(Nid folder) const override {
        std::lock_guard lock(*m_mutex);
        PffItem handle;
        // An unknown folder gives an empty list, not an exception.
        if (!item(folder, &handle)) return {};
        int count = 0;
        if (libpff_folder_get_number_of_sub_folders(handle.get(), &count, nullptr) != 1) return {};
        std::vector<Nid> identifiers;
        for (int i = 0; i < count; ++i) {
            PffItem sub;
            std::uint32_t identifier = 0;
            // A subfolder that cannot be opened or identified is left out and the rest are still
            // returned, unlike items(), which keeps a place for each row.
            if (libpff_folder_get_sub_folder(handle.get(), i, sub.out(), nullptr) == 1 &&
                libpff_item_get_identifier(sub.get(), &identifier, nullptr) == 1) {
                identifiers.push_back(identifier);
            }
        }
        return identifiers;
    }

    // A row without a node id gets 0, which names no item, so that reading it reports the damage.
    std::vector<Nid> items(Nid folder) const override {
        std::lock_guard lock(*m_mutex);
        PffItem handle;
        PffItem table;
        if (!item(folder, &handle) ||
            libpff_folder_get_sub_messages(handle.get(), table.out(), nullptr) != 1 || !table) {
            return {};
        }
        int rows = 0;
        // A negative count must be turned away before the cast below, where -1 would become an
        // enormous size.
        if (libpff_item_get_number_of_record_sets(table.get(), &rows, nullptr) != 1 || rows < 0) {
            return {};
        }
        // The list starts as zeros and is filled by row number: of three rows, if the second has
        // no id entry, the result is first id, 0, third id.
        std::vector<Nid> identifiers(static_cast<std::size_t>(rows), 0);
        for (int i = 0; i < rows; ++i) {
            // Declared inside the loop so that each row starts with empty handles; the entry,
            // declared last, is released before its record set.
            PffRecordSet row;
            PffRecordEntry entry;
            if (libpff_item_get_record_set_by_index(table.get(), i, row.out(), nullptr) == 1 &&
                libpff_record_set_get_entry_by_type(row.get(), tags::kLtpRowId, tags::kTypeInt32,
                                                    entry.out(), 0, nullptr) == 1) {
                libpff_record_entry_get_data_as_32bit_integer(entry.get(), &identifiers[i],
                                                              nullptr);
            }
        }
        return identifiers;
    }

private:
    // An item libpff opened, read under the file's mutex.
    class LockedSource final : public mapi::PropertySource {
    public:
        LockedSource(PffItem item, std::shared_ptr<std::mutex> mutex, std::uint64_t maxValueBytes)
            : m_item(std::move(item)),
              m_mutex(std::move(mutex)),
              m_source(libpffProperties(m_item.get(), maxValueBytes)) {}
        ~LockedSource() override {
            // The members are released by hand because the lock ends with this body, before
            // members are destroyed by themselves. The source goes first, as it holds a record set
            // of the item.
            std::lock_guard lock(*m_mutex);
            m_source.reset();
            m_item = PffItem();
        }
        LockedSource(const LockedSource&) = delete;
        LockedSource& operator=(const LockedSource&) = delete;

        std::optional<std::uint32_t> typeOf(std::uint32_t id) const override {
            std::lock_guard lock(*m_mutex);
            return m_source->typeOf(id);
        }
        std::optional<mapi::PropertyValue> value(std::uint32_t id) const override {
            std::lock_guard lock(*m_mutex);
            return m_source->value(id);
        }
        std::optional<mapi::PropertyValue> namedValue(const tags::NamedId& name) const override {
            std::lock_guard lock(*m_mutex);
            return m_source->namedValue(name);
        }

    private:
        // The order of declaration matters: m_source is built from m_item.get(), so the item must
        // be initialised before it.
        PffItem m_item;
        std::shared_ptr<std::mutex> m_mutex;
        std::unique_ptr<mapi::PropertySource> m_source;
    };

    // The item of that node id into found (when given); false when libpff has none.
    bool item(Nid nid, PffItem* found) const {
        // Call with the mutex held. libpff needs somewhere to put the item even when the caller
        // asks just whether it exists, so local receives it and frees it on return.
        PffItem local;
        PffItem& into = found ? *found : local;
        return libpff_file_get_item_by_identifier(m_file.get(), nid, into.out(), nullptr) == 1 &&
               into;
    }

    PffFile m_file;
    std::uint64_t m_maxValueBytes;
    // Shared with the sources handed out, each of which locks it once more in its destructor.
    std::shared_ptr<std::mutex> m_mutex = std::make_shared<std::mutex>();
};

}  // namespace

std::unique_ptr<FileNodes> libpffNodes(const std::filesystem::path& file) {
    return std::make_unique<LibpffNodes>(file);
}

}  // namespace outlook::pst
