/*
 * Implements a GsfInput subclass in C++ that serves libgsf's reads from a file through one cached
 * block. newFileInput opens the file and withState wraps it in a GObject; libgsf then calls back
 * through the Read, Seek and Dup entries set in the class init. Duplicates share the open file and
 * its block through a shared_ptr, while each has its own position and fallback buffer. The file
 * closes when the last input sharing it is finalized.
 */
#include "msg/file_input.h"

#include <gsf/gsf-impl-utils.h>
#include <gsf/gsf-input-impl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "store/file_reading.h"

namespace outlook::msg {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// What the inputs duplicated from one another share: the open file and its last block read.
struct OpenFile {
    explicit OpenFile(const std::filesystem::path& path) : file(path) {}
    store::ReadOnlyFile file;
    // The block covers the bytes from blockOffset up to blockOffset + block.size(). It starts
    // empty and so covers nothing, which makes the first read load one.
    std::uint64_t blockOffset = 0;
    std::string block;
};

struct FileInput {
    // Must stay the first member: the casts between GsfInput, GObject and FileInput rely on both
    // starting at the same address.
    GsfInput input;
    // Held by pointer because GObject allocates the instance as raw memory and runs no C++
    // constructors or destructors; fileInputInit creates both objects and fileInputFinalize
    // deletes them.
    std::shared_ptr<OpenFile>* open;
    std::string* buffer;  // what Read hands out when the caller gives no buffer of its own
};

struct FileInputClass {
    GsfInputClass input_class;
};

GType fileInputType();

FileInput* asFileInput(GsfInput* input) {
    return reinterpret_cast<FileInput*>(input);
}

GsfInput* withState(std::shared_ptr<OpenFile> open) {
    GsfInput* input = GSF_INPUT(g_object_new(fileInputType(), nullptr));
    *asFileInput(input)->open = std::move(open);
    gsf_input_set_size(input, static_cast<gsf_off_t>((*asFileInput(input)->open)->file.size()));
    return input;
}

// Copies length bytes at offset into out through the block kept; false when the file ends
// sooner or cannot be read.
bool copyOut(OpenFile& open, std::uint64_t offset, std::size_t length, guint8* out) {
    while (length > 0) {
        if (offset < open.blockOffset || offset >= open.blockOffset + open.block.size()) {
            // Blocks start at multiples of 65536. A read of 100000 bytes at 70000 loads the block
            // at 65536 and takes 61072 bytes from position 4464, then loads the one at 131072 for
            // the other 38928.
            open.blockOffset = offset - offset % kBlockSize;
            open.block.resize(kBlockSize);
            const auto done = open.file.read(open.block.data(), kBlockSize, open.blockOffset);
            // A failed read leaves the block empty, so its leftover bytes are not served to a
            // later call.
            open.block.resize(done.error != 0 ? 0 : done.length);
            // Still outside after loading means the end of the file or an error; going on would
            // make the subtraction below wrap.
            if (offset >= open.blockOffset + open.block.size()) return false;
        }
        const std::size_t at = static_cast<std::size_t>(offset - open.blockOffset);
        const std::size_t taken = std::min(length, open.block.size() - at);
        std::memcpy(out, open.block.data() + at, taken);
        out += taken;
        offset += taken;
        length -= taken;
    }
    return true;
}

const guint8* fileInputRead(GsfInput* input, size_t length, guint8* buffer) {
    FileInput* self = asFileInput(input);
    if (buffer == nullptr) {
        // Bytes handed out from here last only until the next such read on this input, which may
        // move or overwrite them.
        self->buffer->resize(std::max<std::size_t>(length, 1));
        buffer = reinterpret_cast<guint8*>(self->buffer->data());
    }
    if (!copyOut(**self->open, static_cast<std::uint64_t>(input->cur_offset), length, buffer)) {
        return nullptr;
    }
    return buffer;
}

// libgsf has already checked the offset against the size; FALSE means done.
gboolean fileInputSeek(GsfInput*, gsf_off_t, GSeekType) {
    // There is no file position to move, since each read takes its offset from cur_offset.
    return FALSE;
}

// The copy shares the cached block, which copyOut changes without a lock, so inputs duplicated
// from one another must not be read from two threads at once.
GsfInput* fileInputDup(GsfInput* input, GError**) {
    return withState(*asFileInput(input)->open);
}

void fileInputInit(GTypeInstance* instance, gpointer) {
    FileInput* self = reinterpret_cast<FileInput*>(instance);
    self->open = new std::shared_ptr<OpenFile>();
    self->buffer = new std::string();
}

GObjectClass* parentClass = nullptr;

void fileInputFinalize(GObject* object) {
    FileInput* self = reinterpret_cast<FileInput*>(object);
    delete self->open;
    delete self->buffer;
    // Chaining up comes last, after the members are deleted, because the parent's finalize ends
    // the object's life.
    parentClass->finalize(object);
}

void fileInputClassInit(gpointer klass, gpointer) {
    parentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = fileInputFinalize;
    GsfInputClass* input = GSF_INPUT_CLASS(klass);
    input->Read = fileInputRead;
    input->Seek = fileInputSeek;
    input->Dup = fileInputDup;
}

GType fileInputType() {
    // The static runs the registration once, as GObject refuses a second type of the same name.
    static const GType type = [] {
        const GTypeInfo info = {sizeof(FileInputClass),
                                nullptr,
                                nullptr,
                                fileInputClassInit,
                                nullptr,
                                nullptr,
                                sizeof(FileInput),
                                0,
                                fileInputInit,
                                nullptr};
        return g_type_register_static(GSF_INPUT_TYPE, "TavimorFileInput", &info, GTypeFlags(0));
    }();
    return type;
}

}  // namespace

GsfInput* newFileInput(const std::filesystem::path& file, int& error) {
    auto open = std::make_shared<OpenFile>(file);
    error = open->file.error();
    if (error != 0) return nullptr;
    return withState(std::move(open));
}

}  // namespace outlook::msg
