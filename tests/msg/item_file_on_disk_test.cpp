#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "mapi/format_error.h"
#include "mapi/property_tags.h"
#include "msg/item_file.h"
#include "store/file_reading.h"
#include "support/msg/item_file_writer.h"
#include "support/temp_dir.h"

// An item file read through the file, stream by stream, against the same bytes read in memory.
namespace {

namespace tags = outlook::mapi::tags;

// A mail with a body long enough for the file's own sectors and an attachment of 300 KB beside
// it, so that reads cross the reader's blocks.
std::string mailWithAttachment() {
    msg_test::ItemFile file;
    std::string body;
    while (body.size() < 200000) body += "Línea " + std::to_string(body.size()) + "\r\n";
    file.properties = {msg_test::unicode(tags::kMessageClass, "IPM.Note"),
                       msg_test::unicode(tags::kSubject, "Con adjunto"),
                       msg_test::unicode(tags::kSenderName, "Ana"),
                       msg_test::unicode(tags::kBody, body)};
    file.attachments = {{msg_test::binary(0x3701, std::string(300000, 'x'))}};
    return msg_test::write(file);
}

TEST(ItemFileOnDisk, reads_as_its_bytes_do) {
    const testing_support::TempDir dir;
    const std::string bytes = mailWithAttachment();
    const auto file = dir.write("m.msg", bytes);
    const auto fromFile = outlook::msg::readItemFileAt(file);
    const auto fromBytes = outlook::msg::readItemFile(bytes);
    EXPECT_EQ(fromFile.subject, "Con adjunto");
    EXPECT_EQ(fromFile.senderName, fromBytes.senderName);
    EXPECT_EQ(fromFile.body, fromBytes.body);
    EXPECT_EQ(fromFile.size, static_cast<double>(bytes.size()));
    EXPECT_EQ(outlook::msg::messageClassAt(file), "IPM.Note");
}

ssize_t failingDisk(int, void*, std::size_t, off_t) {
    errno = EIO;
    return -1;
}

TEST(ItemFileOnDisk, a_read_that_fails_is_a_format_error_not_a_crash) {
    const testing_support::TempDir dir;
    const auto file = dir.write("m.msg", mailWithAttachment());
    outlook::store::setPositionedRead(failingDisk);
    EXPECT_THROW(outlook::msg::readItemFileAt(file), outlook::mapi::FormatError);
    outlook::store::setPositionedRead(nullptr);
}

TEST(ItemFileOnDisk, a_file_that_is_not_there_is_a_format_error) {
    const testing_support::TempDir dir;
    EXPECT_THROW(outlook::msg::readItemFileAt(dir.path() / "ninguno.msg"),
                 outlook::mapi::FormatError);
}

}  // namespace
