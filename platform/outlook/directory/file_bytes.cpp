/*
 * Reads a whole file or a range of it into a string, and turns a failure to open, allocate or read
 * into a StoreError. Both readers go through the same steps: open, take a buffer from bufferFor,
 * read, then check the result. The fail overloads end in cannotReadError, which passes the path to
 * cannotReadItemError, where the sentence is put together.
 */
#include "directory/file_bytes.h"

#include <cerrno>
#include <new>

#include "directory/text_decoding.h"
#include "store/file_reading.h"
#include "store/store.h"
#include "store/store_texts.h"

namespace outlook::directory {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, std::string_view reason) {
    throw cannotReadError(file, reason);
}

[[noreturn]] void fail(const std::filesystem::path& file, int error) {
    fail(file, store::systemErrorText(error));
}

// A buffer for a size the file gives; one that cannot be had fails the read, not the program.
std::string bufferFor(const std::filesystem::path& file, std::uint64_t length) {
    // Beyond max_size() the string constructor would throw std::length_error, which the handler
    // below does not catch.
    if (length <= std::string().max_size()) {
        try {
            return std::string(static_cast<std::size_t>(length), '\0');
        } catch (const std::bad_alloc&) {
        }
    }
    fail(file, store::systemErrorText(ENOMEM) + " para sus " + std::to_string(length) + " bytes");
}

}  // namespace

store::StoreError cannotReadError(const std::filesystem::path& file, std::string_view reason) {
    return cannotReadItemError(pathForDisplay(file), reason);
}

store::StoreError cannotReadItemError(std::string_view what, std::string_view reason) {
    std::string text = "No se puede leer ";
    text += what;
    text += ": ";
    text += reason;
    return store::StoreError(text);
}

std::string readFileBytes(const std::filesystem::path& file) {
    const store::ReadOnlyFile open(file);
    if (open.error()) fail(file, open.error());
    std::string bytes = bufferFor(file, open.size());
    const store::ReadOnlyFile::Read done = open.read(bytes.data(), bytes.size(), 0);
    if (done.error) fail(file, done.error);
    // When fewer bytes arrive than the size promised, this cuts off the zeros left at the end of
    // the buffer.
    bytes.resize(done.length);
    return bytes;
}

std::string readFileRange(const std::filesystem::path& file, std::uint64_t offset,
                          std::uint64_t length) {
    const store::ReadOnlyFile open(file);
    if (open.error()) fail(file, open.error());
    std::string bytes = bufferFor(file, length);
    const store::ReadOnlyFile::Read done = open.read(bytes.data(), bytes.size(), offset);
    if (done.error) fail(file, done.error);
    // Unlike a whole file, a range must arrive complete: 100 bytes asked for at offset 950 of a
    // file now 1000 long give 50, and fail here.
    if (done.length != bytes.size()) {
        fail(file, "el archivo es más corto que cuando se abrió el almacén");
    }
    return bytes;
}

}  // namespace outlook::directory
