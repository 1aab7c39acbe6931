/*
 * Lays out properties and the name map as the streams of a .msg file. writeProperties puts the
 * caller's header before the entries that writeValues returns; on the way writeValues adds to the
 * same storage a stream for each value that is not of fixed width. Strings arrive as UTF-16LE and
 * are converted when a code page is given. writeNameMap writes the names into a storage of their
 * own, which it closes before returning.
 */
#include "property_stream.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "little_endian.h"
#include "msg/named_properties.h"
#include "msg/property_stream.h"
#include "pst/format/property_tags.h"

namespace msg_writer {

namespace {

namespace tags = outlook::pst::tags;
using pst_writer::put32;
using pst_writer::put64;

using outlook::msg::valueStreamName;

// PROPATTR_READABLE | PROPATTR_WRITABLE, as Outlook marks the properties it saves.
constexpr std::uint32_t kReadableWritable = 0x06;
// The name map's bucket streams, from __substg1.0_10000102 on.
constexpr std::uint32_t kNameBuckets = 0x1F;

// Little-endian, read from the top byte down: 01 02 00 00 gives 0x0201. Bytes that end too soon
// make at() throw std::out_of_range.
std::uint32_t read32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    }
    return value;
}

// UTF-16LE to a Windows code page through iconv; what the code page lacks becomes '?'.
std::string toWindowsCodePage(const std::string& utf16, std::uint32_t codePage) {
    const std::string name = codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open(name.c_str(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("no conversion to code page " + std::to_string(codePage));
    }
    std::string out;
    // iconv takes a pointer to non-const input but does not write through it.
    char* in = const_cast<char*>(utf16.data());
    std::size_t inLeft = utf16.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        // E2BIG means that the buffer is full: iconv has moved `in` and `inLeft` past what it
        // converted, so the next round goes on from there.
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // A character the code page lacks, or a broken surrogate: one '?' for it.
        const auto high = static_cast<unsigned char>(in[1]);
        // The second byte is the high one of a UTF-16LE unit, and 0xD8 to 0xDB there starts a
        // surrogate pair. Skipping 4 bytes makes one '?' of the pair: 3D D8 00 DE does not become
        // two.
        const std::size_t width = high >= 0xD8 && high <= 0xDB && inLeft >= 4 ? 4 : 2;
        out += '?';
        in += std::min(width, inLeft);
        // Bounded by what is left, or a single trailing byte would make the unsigned count wrap.
        inLeft -= std::min(width, inLeft);
    }
    iconv_close(cd);
    return out;
}

// PtypMultipleBinary as the writer's values hold it: a count, each value's offset, the values.
std::vector<std::string> splitMultipleBinary(const std::string& bytes) {
    const std::uint32_t count = read32(bytes, 0);
    std::vector<std::string> values;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t begin = read32(bytes, 4 + 4 * i);
        // A value ends where the next begins, the last one at the end of the bytes. Values of 2
        // and 3 bytes have count 2, offsets 12 and 14 and 17 bytes in all, so they are cut at 12
        // to 14 and 14 to 17.
        const std::uint32_t end = i + 1 < count ? read32(bytes, 8 + 4 * i) : bytes.size();
        values.push_back(bytes.substr(begin, end - begin));
    }
    return values;
}

}  // namespace

// An entry is 16 bytes: tag, flags, then 8 bytes for the value or its size. writeValues relies on
// the value starting at byte 8.
std::string propertyEntry(std::uint32_t tag, std::uint64_t value) {
    std::string entry;
    put32(entry, tag);
    put32(entry, kReadableWritable);
    put64(entry, value);
    return entry;
}

void writeProperties(Storage& storage, const Properties& properties, const std::string& header,
                     std::optional<std::uint32_t> codePage) {
    // The entries must be complete before this stream can be made, so the value streams are added
    // first.
    storage.stream("__properties_version1.0", header + writeValues(storage, properties, codePage));
}

void writeNameMap(Storage& root, const pst_writer::NameMap& map, bool withBuckets) {
    Storage names = root.storage("__nameid_version1.0");
    std::string entries;
    std::vector<std::string> buckets(kNameBuckets);
    for (const auto& entry : map.entries) {
        const std::string record = pst_writer::entryRecord(entry);
        entries += record;
        // For lid 0x8205 and guidIndex 3, 0x8205 ^ 6 is 0x8203, which leaves 20 modulo 31, so the
        // record goes to the stream with id 0x1014. Records that share a bucket follow one another
        // in it.
        buckets[(entry.lid ^ (std::uint32_t(entry.guidIndex) << 1)) % kNameBuckets] += record;
    }
    names.stream(valueStreamName(outlook::msg::kGuidStreamTag), map.guids);
    names.stream(valueStreamName(outlook::msg::kEntryStreamTag), entries);
    // Entries are told apart by their numeric lid, so this stream is present but empty.
    names.stream(valueStreamName(outlook::msg::kStringStreamTag), {});
    for (std::uint32_t i = 0; i < kNameBuckets && withBuckets; ++i) {
        if (buckets[i].empty()) continue;
        names.stream(valueStreamName(pst_writer::tagOf(0x1000 + i, tags::kTypeBinary)), buckets[i]);
    }
    names.close();
}

std::string writeValues(Storage& storage, const Properties& properties,
                        std::optional<std::uint32_t> codePage) {
    std::string entries;
    for (const auto& [writtenTag, value] : properties) {
        std::uint16_t type = value.type;
        std::string bytes = value.bytes;
        if (type == tags::kTypeUnicode && codePage) {
            type = tags::kTypeString8;
            bytes = toWindowsCodePage(bytes, *codePage);
        }
        // The type in the tag must match the bytes as written: after conversion 0x0037001F becomes
        // 0x0037001E, in the entry and in the stream's name alike.
        const std::uint32_t tag = (writtenTag & 0xFFFF0000u) | type;
        if (pst_writer::fixedWidth(type) != 0) {
            bytes.resize(8, '\0');
            // The value's bytes are already in file order, so they replace the zero placeholder as
            // they are; a 32-bit 5 is stored as 05 and seven zeros.
            entries += propertyEntry(tag, 0).replace(8, 8, bytes);
            continue;
        }
        std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
        // Each value has its own stream with its index as suffix, and the stream without a suffix
        // holds 8 bytes a value: the length and a zero. Values of 2 and 3 bytes therefore give a
        // size of 16, not 5.
        if (type == tags::kTypeMultipleBinary) {
            const std::vector<std::string> values = splitMultipleBinary(bytes);
            std::string lengths;
            for (std::size_t i = 0; i < values.size(); ++i) {
                put32(lengths, static_cast<std::uint32_t>(values[i].size()));
                put32(lengths, 0);
                char suffix[24];
                std::snprintf(suffix, sizeof suffix, "-%08X", static_cast<unsigned>(i));
                storage.stream(valueStreamName(tag) + suffix, values[i]);
            }
            bytes = lengths;
            size = static_cast<std::uint32_t>(lengths.size());
        } else if (type == tags::kTypeUnicode) {
            size += 2;  // the size counts a terminating NUL the stream leaves out
        } else if (type == tags::kTypeString8) {
            // The NUL is one byte in an 8-bit string: "Hola" has size 5 and a stream of 4 bytes.
            size += 1;
        }
        storage.stream(valueStreamName(tag), bytes);
        entries += propertyEntry(tag, size);
    }
    return entries;
}

}  // namespace msg_writer
