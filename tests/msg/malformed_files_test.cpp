/*
 * Damages item files in chosen places and checks that reading each one throws a FormatError whose
 * message names the right problem. A valid mail is written first, Layout finds the offsets of its
 * compound file structures, and put32 overwrites single fields there. Other cases use bytes that
 * are no compound file at all, or a property stream of an impossible length.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mapi/format_error.h"
#include "mapi/property_tags.h"
#include "msg/item_file.h"
#include "store/little_endian.h"
#include "support/msg/item_file_writer.h"

namespace {

namespace tags = outlook::mapi::tags;
using outlook::read16;
using outlook::read32;

// Writes the value in little-endian order, as the format stores it: 0x00FFFFF0 becomes F0 FF FF
// 00. The four bytes must already exist, since the string is not extended.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Where the fields of a compound file lie, found as the format lays them out: a 512-byte
// header with the first 109 FAT sectors, then sectors of the header's size.
class Layout {
public:
    // Keeps a reference, so the string must outlive the Layout. Offsets are worked out from the
    // current bytes at each call, so a change to a chain or a header field affects later lookups.
    explicit Layout(const std::string& bytes) : m_bytes(bytes) {}

    // The header holds the size as a power of two: 9 gives 512 bytes.
    std::size_t sectorSize() const { return std::size_t(1) << read16(m_bytes, 0x1E); }
    // The header takes the place of one sector, hence the + 1: with 512-byte sectors, sector 0
    // starts at 512.
    std::size_t sectorOffset(std::uint32_t sector) const { return (sector + 1) * sectorSize(); }
    std::uint32_t firstDirectorySector() const { return read32(m_bytes, 0x30); }

    // Gives the offset of the FAT slot that holds the number of the sector after this one. With
    // 512-byte sectors a FAT sector has 128 slots, so sector 130 is slot 2 of the second FAT
    // sector. Only the FAT sectors listed in the header are looked up, which is enough for files
    // as small as these.
    std::size_t fatEntry(std::uint32_t sector) const {
        const std::size_t perSector = sectorSize() / 4;
        const std::uint32_t fatSector = read32(m_bytes, 0x4C + 4 * (sector / perSector));
        return sectorOffset(fatSector) + 4 * (sector % perSector);
    }

    // The directory entry of the stream of that name, following the directory's sectors.
    std::size_t entryOf(const std::u16string& name) const {
        // Numbers from 0xFFFFFFFA up are not ordinary sectors; the end-of-chain mark 0xFFFFFFFE is
        // among them and stops the loop.
        for (std::uint32_t sector = firstDirectorySector(); sector < 0xFFFFFFFA;
             sector = read32(m_bytes, fatEntry(sector))) {
            const std::size_t start = sectorOffset(sector);
            for (std::size_t at = start; at < start + sectorSize(); at += 128) {
                std::u16string found;
                // The length at offset 64 is in bytes and counts the terminating NUL, which i + 2
                // leaves out: for a length of 6 the loop reads the units at 0 and 2. An unused
                // entry with length 0 gives an empty name.
                for (std::size_t i = 0; i + 2 < read16(m_bytes, at + 64); i += 2) {
                    found.push_back(static_cast<char16_t>(read16(m_bytes, at + i)));
                }
                if (found == name) return at;
            }
        }
        // The cases are built outside any test body, so a missing stream stops the run instead of
        // failing one case.
        throw std::runtime_error("no such directory entry");
    }

private:
    const std::string& m_bytes;
};

// The stream's name ends in the property's tag in hex: 1000 for the body, 001F for Unicode text.
const std::u16string kBodyStream = u"__substg1.0_1000001F";

// A mail whose body is long enough to lie in sectors of the file's own FAT, not the mini
// stream, and whose directory fits one sector.
std::string mailWithLongBody() {
    // 6000 characters take 12000 bytes in UTF-16, well above the 4096 bytes below which a stream
    // goes into the mini stream.
    return msg_test::mailFile("IPM.Note", "Largo", "Ana", std::string(6000, 'x'));
}

std::string damaged(const std::function<void(std::string&, const Layout&)>& damage) {
    std::string bytes = mailWithLongBody();
    // Has to be made over this copy, the one that is changed, so that the offsets match it.
    const Layout layout(bytes);
    damage(bytes, layout);
    return bytes;
}

struct MalformedCase {
    const char* what;
    std::string bytes;
    const char* reason;  // a piece of the error
    friend void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.what; }
};

class MalformedFiles : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFiles, are_that_items_error) {
    const MalformedCase& c = GetParam();
    // EXPECT_THROW would not let the message be checked. An exception of another type is not
    // caught here, and GoogleTest reports it as a failure.
    try {
        outlook::msg::readItemFile(c.bytes);
        FAIL() << "read without an error";
    } catch (const outlook::mapi::FormatError& error) {
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
}

// Puts a raw property stream in the file in place of one made from the properties. The cases use
// 47 bytes, which is a 32-byte header and one byte less than an entry of 16, and 20 bytes, which
// is less than the header.
msg_test::ItemFile withPropertyStream(std::string stream) {
    msg_test::ItemFile file;
    file.properties = {msg_test::unicode(tags::kMessageClass, "IPM.Note")};
    file.propertyStream = std::move(stream);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFiles,
    ::testing::Values(MalformedCase{"not_a_compound_file", "Subject: hola\r\n\r\ncuerpo\r\n",
                                    "no es un archivo compuesto"},
                      MalformedCase{"empty_file", "", "no es un archivo compuesto"},
                      MalformedCase{"cut_short", mailWithLongBody().substr(0, 3000),
                                    "no es un archivo compuesto"},
                      MalformedCase{"fat_chain_loops",
                                    damaged([](std::string& bytes, const Layout& layout) {
                                        // Offset 116 of a directory entry holds the stream's first
                                        // sector, and offset 120 its size.
                                        const std::uint32_t start =
                                            read32(bytes, layout.entryOf(kBodyStream) + 116);
                                        // The first sector now names itself as the next, so the
                                        // chain has no end. The reader has to stop and report it.
                                        put32(bytes, layout.fatEntry(start), start);
                                    }),
                                    "es más largo que los sectores que lo guardan"},
                      MalformedCase{"fat_chain_runs_past_the_end",
                                    damaged([](std::string& bytes, const Layout& layout) {
                                        const std::uint32_t start =
                                            read32(bytes, layout.entryOf(kBodyStream) + 116);
                                        // The next sector lies far beyond the end of this small
                                        // file.
                                        put32(bytes, layout.fatEntry(start), 0x00FFFFF0);
                                    }),
                                    "no es un archivo compuesto"},
                      MalformedCase{"directory_chain_loops",
                                    damaged([](std::string& bytes, const Layout& layout) {
                                        const std::uint32_t start = layout.firstDirectorySector();
                                        // The directory's first sector follows itself, so its
                                        // later entries, if any, cannot be reached. The expected
                                        // error is the missing property stream, not a hang.
                                        put32(bytes, layout.fatEntry(start), start);
                                    }),
                                    "no tiene el flujo de propiedades"},
                      MalformedCase{"directory_entry_larger_than_its_stream",
                                    damaged([](std::string& bytes, const Layout& layout) {
                                        const std::size_t entry = layout.entryOf(kBodyStream);
                                        // Only the size grows, by 65536 bytes; the chain stays as
                                        // long as it was and cannot supply them.
                                        put32(bytes, entry + 120,
                                              read32(bytes, entry + 120) + 65536);
                                    }),
                                    "flujo"},
                      MalformedCase{"property_stream_not_in_16_byte_entries",
                                    msg_test::write(withPropertyStream(std::string(32 + 15, '\0'))),
                                    "el flujo de propiedades mide 47 bytes"},
                      MalformedCase{"property_stream_shorter_than_its_header",
                                    msg_test::write(withPropertyStream(std::string(20, '\0'))),
                                    "el flujo de propiedades mide 20 bytes"}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
