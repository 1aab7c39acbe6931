/*
 * Opens compound files through libgsf and gives access to their storages and streams by name. The
 * bytes or the file become a GsfInput, the root Storage is built over it, and streams and nested
 * storages are then reached through one shared lookup by name. A child that is not found gives
 * nothing, while a stream that is found but cannot be read in full throws.
 */
#include "msg/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include "mapi/format_error.h"
#include "msg/file_input.h"
#include "store/gobject_owned.h"
#include "text/ascii_text.h"

namespace outlook::msg {

namespace {

using store::Owned;

// libgsf makes every child of a compound file an infile, streams too; only a storage has
// children to count.
bool isStorage(GsfInput* input) {
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

}  // namespace

Storage::Storage(GsfInfile* owned) : m_storage(owned) {}

// Walks the children in directory order and opens the first whose name matches, so a second name
// differing only in letter case is never reached.
GsfInput* Storage::child(std::string_view name) const {
    const int count = gsf_infile_num_children(m_storage.get());
    for (int i = 0; i < count; ++i) {
        const char* found = gsf_infile_name_by_index(m_storage.get(), i);
        if (found != nullptr && text::equalsIgnoringCase(found, name)) {
            return gsf_infile_child_by_index(m_storage.get(), i);
        }
    }
    return nullptr;
}

std::optional<std::string> Storage::stream(std::string_view name) const {
    const Owned<GsfInput> input(child(name));
    // A storage under the requested name counts as no stream; leaving here still drops the
    // reference child() returned.
    if (input.get() == nullptr || isStorage(input.get())) return std::nullopt;
    const gsf_off_t size = gsf_input_size(input.get());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // An empty stream skips the read and comes back as an empty string, which a caller can tell
    // from the nullopt of a missing one.
    if (size > 0 && gsf_input_read(input.get(), bytes.size(),
                                   reinterpret_cast<guint8*>(bytes.data())) == nullptr) {
        throw mapi::FormatError("el flujo " + std::string(name) +
                                " es más largo que los sectores que lo guardan");
    }
    return bytes;
}

std::optional<Storage> Storage::storage(std::string_view name) const {
    Owned<GsfInput> input(child(name));
    if (input.get() == nullptr || !isStorage(input.get())) return std::nullopt;
    // release() hands the reference on to the new Storage; the cast adds none, so the count stays
    // balanced.
    return Storage(GSF_INFILE(input.release()));
}

namespace {

Storage openRoot(GsfInput* source) {
    GError* error = nullptr;
    GsfInfile* root = gsf_infile_msole_new(source, &error);
    // libgsf's own message is English and says no more than ours.
    if (error != nullptr) g_error_free(error);
    if (root == nullptr)
        throw mapi::FormatError(
            "no es un archivo compuesto de Outlook, o su cabecera, sus tablas de sectores o su "
            "directorio están dañados");
    return Storage(root);
}

}  // namespace

Storage openCompoundFile(std::string_view bytes) {
    // FALSE tells libgsf not to free the bytes, which remain the caller's.
    const Owned<GsfInput> source(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                                      static_cast<gsf_off_t>(bytes.size()), FALSE));
    return openRoot(source.get());
}

Storage openCompoundFile(const std::filesystem::path& file) {
    int error = 0;
    // The root holds its own reference to the source, which keeps the file open while any
    // storage of it lives.
    const Owned<GsfInput> source(newFileInput(file, error));
    if (!source) throw mapi::FormatError("no se puede abrir el archivo");
    return openRoot(source.get());
}

}  // namespace outlook::msg
