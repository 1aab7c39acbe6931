#include "pst/ndb/block_inflate.h"

#include <libdeflate.h>

#include <memory>

#include "mapi/format_error.h"

namespace outlook::pst {

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// libdeflate's decompressor keeps state between calls, so each reading thread has its own; it
// takes a few KiB and is made once per thread.
libdeflate_decompressor& threadDecompressor() {
    thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) throw std::bad_alloc();
    return *decompressor;
}

}  // namespace

std::string inflateBlock(std::string_view stored, std::size_t inflatedSize) {
    std::string data(inflatedSize, '\0');
    // Without a place for the size reached, libdeflate fails a stream that does not fill the
    // buffer exactly, as it fails one that would go past it.
    switch (libdeflate_zlib_decompress(&threadDecompressor(), stored.data(), stored.size(),
                                       data.data(), data.size(), nullptr)) {
        case LIBDEFLATE_SUCCESS:
            return data;
        case LIBDEFLATE_SHORT_OUTPUT:
            throw mapi::FormatError("un bloque comprimido contiene menos de lo que dice");
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            throw mapi::FormatError("un bloque comprimido contiene más de lo que dice");
        case LIBDEFLATE_BAD_DATA:
            break;
    }
    throw mapi::FormatError("un bloque comprimido está dañado");
}

}  // namespace outlook::pst
