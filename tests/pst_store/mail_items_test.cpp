/*
 * Checks the item records read from sample files: kind, subject, sender, size and body. Each test
 * opens a sample with openSample, finds a folder by name and asks it for an item by index. Tests
 * on a single file cover the order of a whole folder, the exact bytes of a plain body, an
 * appointment and an index out of range. The parameterised ones run the same comparisons over rows
 * of expected values, MailCase for mail and PostCase for posts.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "pst_store/sample_pst.h"

namespace {

using outlook::store::ItemKind;
using outlook::store::ItemRecord;
using pst_testing::openSample;
using pst_testing::subfolderNamed;

constexpr const char* kForward = "FW: Welcome to Microsoft Outlook 2000!";
constexpr const char* kWelcome = "Welcome to Microsoft Outlook 2000!";

class MailItemsTest : public pst_testing::SamplePstTest {};

// Subjects and senders as readpst exports the same 36 messages, in the same order: the ten
// forwards first (drafts, without a sender), then 22 welcome messages, then four forwards.
TEST_F(MailItemsTest, highly_encrypted_file_gives_all_its_mail_in_order) {
    const auto store = openSample("high-encryption.pst", "quickquick");
    EXPECT_EQ(store->root().name(), "quickquick");
    const auto& deleted = subfolderNamed(store->root(), "Deleted Items");
    ASSERT_EQ(deleted.itemCount(), 36u);
    for (std::size_t i = 0; i < deleted.itemCount(); ++i) {
        SCOPED_TRACE(i);
        // Indexes 0 to 9 and 32 to 35 are the forwards, 10 + 4; indexes 10 to 31 are the 22
        // welcome messages, 36 in all.
        const bool forward = i < 10 || i >= 32;
        const ItemRecord mail = deleted.item(i);
        EXPECT_EQ(mail.kind, ItemKind::Mail);
        EXPECT_EQ(mail.subject, forward ? kForward : kWelcome);
        EXPECT_EQ(mail.senderName, forward ? "" : "Microsoft Outlook 2000");
        EXPECT_EQ(mail.size, forward ? 66216 : 49397);
        // Each kind of message is known by a fragment of its body: the quoted sender line in a
        // forward, the heading with its CR LF in a welcome message.
        EXPECT_NE(mail.body.find(forward ? "From: Microsoft Outlook 2000" : "Welcome to \r\n"),
                  std::string::npos);
    }
}

TEST_F(MailItemsTest, plain_text_body_is_given_as_the_file_holds_it) {
    const auto store = openSample("high-encryption.pst", "quickquick");
    // Index 10 is the first welcome message, right after the ten forwards.
    const ItemRecord welcome = subfolderNamed(store->root(), "Deleted Items").item(10);
    const std::string start = "  <http://outlook/outlook9/";
    EXPECT_EQ(welcome.body.substr(0, start.size()), start);
    // The fragment holds a space before the CR LF and two after it, so a reader that trimmed lines
    // or changed line endings would not match. The offset of 32 also fixes the text in front of
    // it, and the size below the length of the whole.
    EXPECT_EQ(welcome.body.find("/welcomemsg/icons.gif> \r\n  <http"), 32u);
    EXPECT_EQ(welcome.body.size(), 4312u);
}

struct MailCase {
    const char* file;
    const char* folder;
    const char* subject;
    const char* sender;
    // A double, like the size in ItemRecord; whole numbers of this magnitude are exact in it, so
    // EXPECT_EQ is enough.
    double size;
    const char* bodyStart;
    friend void PrintTo(const MailCase& c, std::ostream* out) { *out << c.file; }
};

class MailFieldsTest : public pst_testing::SamplePstTest,
                       public testing::WithParamInterface<MailCase> {};

// Subjects, senders and bodies as readpst exports them; sizes as the files' PR_MESSAGE_SIZE.
TEST_P(MailFieldsTest, mail_fields_read_as_utf8) {
    const MailCase& c = GetParam();
    const auto store = openSample(c.file);
    const ItemRecord mail = subfolderNamed(store->root(), c.folder).item(0);
    EXPECT_EQ(mail.kind, ItemKind::Mail);
    EXPECT_EQ(mail.subject, c.subject);
    EXPECT_EQ(mail.senderName, c.sender);
    EXPECT_EQ(mail.size, c.size);
    // The view supplies the length of the expected start; the rest of the body is not compared. A
    // body shorter than that fails the comparison and does not throw.
    EXPECT_EQ(mail.body.substr(0, std::string_view(c.bodyStart).size()), c.bodyStart);
}

// In the outlook.pst row \xC2\xAE is the registered sign as its two UTF-8 bytes, so text left in
// an 8-bit code page would not match.
INSTANTIATE_TEST_SUITE_P(
    SampleFiles, MailFieldsTest,
    testing::Values(
        MailCase{"outlook.pst", "Inbox", "Welcome to Microsoft Office Outlook 2003",
                 "Outlook 2003 Team", 52295,
                 " \tThank you for using Microsoft\xC2\xAE Office Outlook\xC2\xAE 2003!"},
        MailCase{"backup.pst", "Inbox", "Success", "Hugh Bellamy", 47016, "Body\r\n\r\n"},
        MailCase{"backup.pst", "Sent Items", "Success", "Hugh Bellamy", 14294, "Body\r\n\r\n"},
        MailCase{"four-nesting-levels.pst", "Inbox", "Outermost message", "John Doe", 18919,
                 "This is the outmost message."}),
    [](const testing::TestParamInfo<MailCase>& param) {
        // The folder is part of the name because backup.pst has two rows, and GoogleTest requires
        // names to be unique within a suite.
        return pst_testing::testName(param.param.file, param.param.folder);
    });

struct PostCase {
    const char* file;
    const char* folder;  // nullptr: the top of the store
    const char* subject;
    const char* body;
    friend void PrintTo(const PostCase& c, std::ostream* out) { *out << c.file; }
};

class PostStringsTest : public pst_testing::SamplePstTest,
                        public testing::WithParamInterface<PostCase> {};

// Unicode (UTF-16) and ANSI (8-bit) strings of the same posts read alike.
TEST_P(PostStringsTest, post_fields_read_from_unicode_and_ansi_files) {
    const PostCase& c = GetParam();
    const auto store = openSample(c.file, "test");
    const auto& folder = c.folder ? subfolderNamed(store->root(), c.folder) : store->root();
    ASSERT_EQ(folder.itemCount(), 1u);
    const ItemRecord post = folder.item(0);
    EXPECT_EQ(post.kind, ItemKind::Post);
    EXPECT_EQ(post.subject, c.subject);
    EXPECT_EQ(post.senderName, "Terry Mahaffey");
    EXPECT_EQ(post.body, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    SampleFiles, PostStringsTest,
    testing::Values(PostCase{"unicode-test.pst", nullptr, "Test", "Test\r\n\r\n"},
                    PostCase{"unicode-test.pst", "Folder", "Post", "Post\r\n\r\n"},
                    PostCase{"ansi-test.pst", "Folder", "Post", "Post\r\n\r\n"}),
    [](const testing::TestParamInfo<PostCase>& param) {
        // A null folder cannot be turned into a string, so the row for the top of the store is
        // named "Top".
        return pst_testing::testName(param.param.file,
                                     param.param.folder ? param.param.folder : "Top");
    });

TEST_F(MailItemsTest, old_ansi_file_gives_its_appointment) {
    const auto store = openSample("edrm-sample.pst");
    const ItemRecord appointment = subfolderNamed(store->root(), "Calendar").item(0);
    EXPECT_EQ(appointment.kind, ItemKind::Appointment);
    EXPECT_EQ(appointment.subject, "Updated: Olympus training for new hires");
    // 36 is the length of the expected text, including its closing space.
    EXPECT_EQ(appointment.body.substr(0, 36), "Patty will provide Olympus training ");
    EXPECT_TRUE(appointment.senderName.empty()) << "appointments have no sender";
}

TEST_F(MailItemsTest, index_past_the_last_item_is_a_store_error) {
    const auto store = openSample("four-nesting-levels.pst");
    const auto& inbox = subfolderNamed(store->root(), "Inbox");
    // This Inbox holds one item, at index 0, so 1 is the first index out of range.
    EXPECT_THROW(inbox.item(1), outlook::store::StoreError);
}

}  // namespace
