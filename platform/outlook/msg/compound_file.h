#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/gobject_owned.h"

typedef struct _GsfInfile GsfInfile;
typedef struct _GsfInput GsfInput;

namespace outlook::msg {

// A storage of a compound file, read through libgsf. Owns its reference to the storage, which
// holds its file open; bytes handed to openCompoundFile belong to its caller and must outlive
// every storage made from them.
class Storage {
public:
    explicit Storage(GsfInfile* owned);

    // A child stream's bytes by name; names compare without regard to ASCII letter case, as the
    // format's own directory does. Nothing when there is no such stream; throws
    // mapi::FormatError when there is but its sectors cannot give all its bytes.
    std::optional<std::string> stream(std::string_view name) const;
    // A child storage by name; nothing when there is none.
    std::optional<Storage> storage(std::string_view name) const;

private:
    // The child of that name, a new reference the caller unrefs; null when there is none.
    GsfInput* child(std::string_view name) const;

    store::Owned<GsfInfile> m_storage;
};

// The root storage of the compound file in `bytes`, which are borrowed, not copied. Throws
// mapi::FormatError when the bytes are no compound file or its header, sector tables or
// directory are damaged.
Storage openCompoundFile(std::string_view bytes);

// The root storage of the compound file `file`, whose streams are read from the file when they
// are asked for: only the header, the sector tables and the directory are read on opening.
// Throws mapi::FormatError as the other does, and when the file cannot be opened.
Storage openCompoundFile(const std::filesystem::path& file);

}  // namespace outlook::msg
