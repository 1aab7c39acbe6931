/*
 * Builds a compound file on libgsf as a tree of storages and streams. CompoundFile opens a sink,
 * on disk or in memory, and puts the root storage on it; callers add streams and child storages
 * through that root, then call CompoundFile::close(), which closes the root, then the sink if
 * still open, and hands back what was written in memory. A CompoundFile destroyed without close()
 * discards its disk file instead.
 */
#include "compound_file_writer.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <stdexcept>

namespace msg_writer {

namespace {

// CLSID {00020D0B-0000-0000-C000-000000000046}, as the root of every .msg Outlook saves carries.
constexpr guint8 kMessageClassId[16] = {0x0B, 0x0D, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void fail(const std::string& what) {
    throw std::runtime_error("compound file: " + what);
}

GsfOutfile* openRoot(GsfOutput* sink) {
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    if (root == nullptr) fail("libgsf made no compound file");
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(root), kMessageClassId);
    return root;
}

// The static local makes gsf_init() run once however many files are written; both sink makers call
// this before they touch libgsf.
void initialise() {
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
}

GsfOutput* memorySink() {
    initialise();
    return gsf_output_memory_new();
}

GsfOutput* openSink(const std::filesystem::path& path) {
    initialise();
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
    if (sink == nullptr) {
        // The text is copied out before the GError is freed, since fail() leaves by throwing.
        const std::string message = error != nullptr ? error->message : "unknown error";
        if (error != nullptr) g_error_free(error);
        fail("cannot create " + path.string() + ": " + message);
    }
    return sink;
}

}  // namespace

// The emptied source holds null, which close() and the destructor take as nothing to release, so
// the handle is closed and unreferenced once.
Storage::Storage(Storage&& other) noexcept : m_storage(other.m_storage) {
    other.m_storage = nullptr;
}

// A failed close goes unreported here because a destructor must not throw; call close() to hear of
// it.
Storage::~Storage() {
    if (m_storage == nullptr) return;
    gsf_output_close(GSF_OUTPUT(m_storage));
    g_object_unref(m_storage);
}

void Storage::stream(const std::string& name, std::string_view bytes) {
    GsfOutput* child = gsf_outfile_new_child(m_storage, name.c_str(), FALSE);
    if (child == nullptr) fail("cannot add stream " + name);
    // An empty value skips the write but still leaves a zero-length stream.
    const bool written =
        bytes.empty() ||
        gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    // The child is closed and released before either failure is reported, so the throw leaks
    // nothing.
    const bool closed = gsf_output_close(child);
    g_object_unref(child);
    if (!written || !closed) fail("cannot write stream " + name);
}

Storage Storage::storage(const std::string& name) {
    GsfOutput* child = gsf_outfile_new_child(m_storage, name.c_str(), TRUE);
    if (child == nullptr) fail("cannot add storage " + name);
    // The returned Storage takes over the reference to the child.
    return Storage(GSF_OUTFILE(child));
}

void Storage::close() {
    if (m_storage == nullptr) return;
    const bool closed = gsf_output_close(GSF_OUTPUT(m_storage));
    g_object_unref(m_storage);
    // Cleared before the throw, so that the destructor does not close the handle again; a second
    // close() does nothing.
    m_storage = nullptr;
    if (!closed) fail("cannot close a storage");
}

// m_sink is declared before m_root and so is set first, which openRoot(m_sink) depends on.
CompoundFile::CompoundFile(const std::filesystem::path& path)
    : m_sink(openSink(path)), m_root(openRoot(m_sink)), m_path(path) {}

CompoundFile::CompoundFile() : m_sink(memorySink()), m_root(openRoot(m_sink)) {}

CompoundFile::~CompoundFile() {
    if (m_sink == nullptr) return;
    // Never closed (an error on the way): the root goes before its file, and no half-written
    // file is left behind.
    try {
        m_root.close();
    } catch (const std::runtime_error&) {
    }
    if (!gsf_output_is_closed(m_sink)) gsf_output_close(m_sink);
    g_object_unref(m_sink);
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; m_path is empty for a file in
    // memory.
    if (!m_path.empty()) std::filesystem::remove(m_path, ignored);
}

std::string CompoundFile::close() {
    m_root.close();
    // Closing the root closes its file too, where libgsf does.
    const bool closed = gsf_output_is_closed(m_sink) || gsf_output_close(m_sink);
    std::string bytes;
    // The buffer belongs to the sink, so its bytes are copied before the sink is unreferenced.
    if (closed && GSF_IS_OUTPUT_MEMORY(m_sink)) {
        const guint8* written = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(m_sink));
        bytes.assign(reinterpret_cast<const char*>(written),
                     static_cast<std::size_t>(gsf_output_size(m_sink)));
    }
    g_object_unref(m_sink);
    m_sink = nullptr;
    if (!closed) fail("cannot write " + (m_path.empty() ? "in memory" : m_path.string()));
    return bytes;
}

}  // namespace msg_writer
