#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GsfInfile GsfInfile;
typedef struct _GsfInput GsfInput;

namespace outlook::msg {

// A storage of a compound file, read through libgsf. Owns its reference to the storage; the
// bytes of the whole file, which the storage reads from, belong to the caller of
// openCompoundFile and must outlive every storage made from them.
class Storage {
public:
    explicit Storage(GsfInfile* owned);
    ~Storage();
    Storage(Storage&& other) noexcept;
    Storage& operator=(Storage&&) = delete;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // A child stream's bytes by name; names compare without regard to ASCII letter case, as the
    // format's own directory does. Nothing when there is no such stream; throws
    // mapi::FormatError when there is but its sectors cannot give all its bytes.
    std::optional<std::string> stream(std::string_view name) const;
    // A child storage by name; nothing when there is none.
    std::optional<Storage> storage(std::string_view name) const;

private:
    // The child of that name, a new reference the caller unrefs; null when there is none.
    GsfInput* child(std::string_view name) const;

    GsfInfile* m_storage;
};

// The root storage of the compound file in `bytes`, which are borrowed, not copied. Throws
// mapi::FormatError when the bytes are no compound file or its header, sector tables or
// directory are damaged.
Storage openCompoundFile(std::string_view bytes);

}  // namespace outlook::msg
