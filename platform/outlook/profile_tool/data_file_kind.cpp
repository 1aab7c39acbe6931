/*
 * Recognises an Outlook data file from its first bytes and gives each kind its Spanish label. The
 * content type and version read from the header are looked up as a pair in one table, and a pair
 * that is not there yields nothing.
 */
#include "profile_tool/data_file_kind.h"

#include <cstdint>

#include "store/little_endian.h"

namespace outlook::profile_tool {

namespace {

// One accepted pair. Both fields must match, so "SO" with 36 is known while "SM" with 36 is not.
struct KnownHeader {
    std::string_view contentType;
    std::uint16_t version;
    DataFileKind kind;
};

// The content types and format versions Outlook writes: 14 and 15 are the ANSI format, 23 the
// Unicode one, 36 the Unicode one with 4 KiB pages, which only offline files use.
constexpr KnownHeader kKnownHeaders[] = {
    {"SM", 14, DataFileKind::PstAnsi},    {"SM", 15, DataFileKind::PstAnsi},
    {"SM", 23, DataFileKind::PstUnicode}, {"SO", 14, DataFileKind::OstAnsi},
    {"SO", 15, DataFileKind::OstAnsi},    {"SO", 23, DataFileKind::Ost2003},
    {"SO", 36, DataFileKind::Ost2013},
};

}  // namespace

std::optional<DataFileKind> dataFileKind(std::string_view firstBytes) {
    // The size test must come first: the reads below reach up to byte 11, and substr throws when
    // its offset lies past the end.
    if (firstBytes.size() < kDataFileKindBytes || !firstBytes.starts_with("!BDN")) {
        return std::nullopt;
    }
    const std::string_view contentType = firstBytes.substr(8, 2);
    // Low byte first: bytes 0x17 0x00 at offsets 10 and 11 give 23, which with "SM" is PstUnicode
    // and with "SO" Ost2003.
    const std::uint16_t version = read16(firstBytes, 10);
    for (const KnownHeader& known : kKnownHeaders) {
        if (known.contentType == contentType && known.version == version) return known.kind;
    }
    return std::nullopt;
}

const char* dataFileKindText(DataFileKind kind) {
    switch (kind) {
        case DataFileKind::PstAnsi:
            return ".pst ANSI";
        case DataFileKind::PstUnicode:
            return ".pst Unicode";
        case DataFileKind::OstAnsi:
            return ".ost ANSI";
        case DataFileKind::Ost2003:
            return ".ost de Outlook 2003 a 2010";
        case DataFileKind::Ost2013:
            // Leaves the switch for the final return, so that every path returns a text. All are
            // string literals, which the caller must not free.
            break;
    }
    return ".ost de Outlook 2013 o posterior";
}

}  // namespace outlook::profile_tool
