// Which files the search takes for Outlook's, by their headers, and the words it shows for each.
#include "profile_tool/data_file_kind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fake_disk.h"

namespace {

using outlook::profile_tool::DataFileKind;
using outlook::profile_tool::dataFileKind;
using outlook::profile_tool::dataFileKindText;
using profile_tool_test::dataFileHeader;

// The build has to define this macro. The folder itself may be absent, and the test of the samples
// then skips.
const std::filesystem::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

// Returns at most the first 512 bytes. A shorter file gives just what it has, because gcount cuts
// off the unused zeros, and a file that cannot be opened gives an empty string.
std::string headerOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(512, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(in.gcount()));
    return header;
}

// Keeps "not Outlook's" as nullopt instead of an empty text, so that the tables can expect it
// explicitly.
std::optional<std::string> kindTextOf(std::string_view bytes) {
    const auto kind = dataFileKind(bytes);
    if (!kind) return std::nullopt;
    return dataFileKindText(*kind);
}

TEST(DataFileKind, knows_each_kind_outlook_writes_by_content_type_and_version) {
    // The version takes two bytes, low byte first. 23 + 256 is 279, stored as 0x17 0x01: a reader
    // that looked at the low byte alone would see 23 and take the file for a Unicode .pst.
    const struct {
        std::string bytes;
        std::optional<std::string> kind;
    } cases[] = {
        {dataFileHeader("SM", 14), ".pst ANSI"},
        {dataFileHeader("SM", 15), ".pst ANSI"},
        {dataFileHeader("SM", 23), ".pst Unicode"},
        {dataFileHeader("SO", 14), ".ost ANSI"},
        {dataFileHeader("SO", 23), ".ost de Outlook 2003 a 2010"},
        {dataFileHeader("SO", 36), ".ost de Outlook 2013 o posterior"},
        // Outlook's personal address book has the same signature but is no store.
        {dataFileHeader("AB", 23), std::nullopt},
        // Versions no Outlook wrote, and 4 KiB pages only ever in offline files.
        {dataFileHeader("SM", 36), std::nullopt},
        {dataFileHeader("SM", 24), std::nullopt},
        {dataFileHeader("SM", 23 + 256), std::nullopt},
        {"!BDN\0\0\0\0SM", std::nullopt},
        {"<!DOCTYPE html><html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Twelve bytes reach through the signature, the content type at 8 and the version at 10,
        // which is what tells the cases apart. An empty string gives an empty trace.
        SCOPED_TRACE(c.bytes.substr(0, 12));
        EXPECT_EQ(kindTextOf(c.bytes), c.kind);
    }
}

TEST(DataFileKind, knows_the_samples_for_what_they_are) {
    const struct {
        const char* file;
        std::optional<std::string> kind;
    } cases[] = {
        {"outlook98.pst", ".pst ANSI"},
        {"ansi-test.pst", ".pst ANSI"},
        {"unicode-test.pst", ".pst Unicode"},
        {"outlook-com.ost", ".ost de Outlook 2013 o posterior"},
        {"not-a-pst.pst", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The skip leaves the whole test at the first sample that is absent, so later ones are not
        // looked at, while failures already recorded still count.
        if (!std::filesystem::exists(kSamples / c.file)) GTEST_SKIP() << "no samples";
        EXPECT_EQ(kindTextOf(headerOf(kSamples / c.file)), c.kind);
    }
}

}  // namespace
