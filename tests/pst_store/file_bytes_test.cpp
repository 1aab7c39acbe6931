#include "pst/ndb/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "mapi/format_error.h"
#include "support/temp_dir.h"

namespace {

using outlook::pst::FileBytes;

// Bytes that differ from file to file and from offset to offset.
std::string patterned(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251 + static_cast<std::size_t>(seed)) & 0xFF);
    return bytes;
}

class FileBytesTest : public ::testing::Test {
protected:
    testing_support::TempDir m_dir;
};

TEST_F(FileBytesTest, reads_near_each_other_give_each_files_own_bytes) {
    const std::string first = patterned(300 << 10, 1);
    const std::string second = patterned(200 << 10, 2);
    const FileBytes a(m_dir.write("a.pst", first));
    const FileBytes b(m_dir.write("b.pst", second));
    struct Read {
        const FileBytes& file;
        const std::string& bytes;
        std::uint64_t offset;
        std::size_t length;
    };
    // In order, one file after the other, back a little, far ahead, a long read, at the end.
    const Read reads[] = {
        {a, first, 0, 512},           {a, first, 512, 8192},
        {b, second, 4096, 512},       {a, first, 9000, 100},
        {a, first, 4000, 64},         {b, second, 100000, 8192},
        {a, first, 240000, 60 << 10}, {a, first, first.size() - 7, 7},
        {a, first, first.size(), 0},  {b, second, 0, 1},
        {b, second, 65536, 64 << 10}, {a, first, 1, 2},
    };
    for (const Read& read : reads) {
        EXPECT_EQ(read.file.readNear(read.offset, read.length),
                  read.bytes.substr(read.offset, read.length))
            << read.offset << " " << read.length;
    }
}

TEST_F(FileBytesTest, a_read_past_the_end_fails_near_or_not) {
    const std::string bytes = patterned(10000, 3);
    const FileBytes file(m_dir.write("c.pst", bytes));
    EXPECT_EQ(file.readNear(9000, 1000), bytes.substr(9000));
    EXPECT_THROW(file.readNear(9000, 1001), outlook::mapi::FormatError);
    EXPECT_THROW(file.readNear(10001, 0), outlook::mapi::FormatError);
    EXPECT_THROW(file.read(9999, 2), outlook::mapi::FormatError);
}

TEST_F(FileBytesTest, a_file_opened_after_another_closed_is_read_afresh) {
    const std::string before = patterned(4096, 4);
    const std::string after = patterned(4096, 5);
    auto file = std::make_unique<FileBytes>(m_dir.write("d.pst", before));
    EXPECT_EQ(file->readNear(100, 50), before.substr(100, 50));
    file.reset();
    // Perhaps at the same address.
    file = std::make_unique<FileBytes>(m_dir.write("e.pst", after));
    EXPECT_EQ(file->readNear(100, 50), after.substr(100, 50));
}

}  // namespace
