/*
 * Reads item files that Outlook itself saved and checks kind, subject, sender, body start or
 * contact fields against fixed values. sample loads a file from TAVIMOR_SAMPLE_MSG_DIR, and the
 * parameterized mail test and the contact test both look at its record before comparing, so that a
 * machine without the samples skips them instead of failing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "msg/item_file.h"
#include "support/temp_dir.h"

namespace {

using outlook::msg::readItemFile;
using outlook::store::ItemKind;
using outlook::store::ItemRecord;

// Files that Outlook wrote, described in ../shared/msg/README.md.
ItemRecord sample(const char* name) {
    const std::filesystem::path file = std::filesystem::path(TAVIMOR_SAMPLE_MSG_DIR) / name;
    // The tests take kind Other with an empty subject as the sign of an absent file, so a missing
    // sample gives a default record and not an exception.
    if (!std::filesystem::exists(file)) return {};
    return readItemFile(testing_support::contentsOf(file));
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // compare cuts the length to what text holds, so a text shorter than the prefix compares
    // unequal and nothing is read past its end.
    return text.compare(0, prefix.size(), prefix) == 0;
}

struct MailSample {
    const char* file;
    const char* subject;
    const char* sender;
    const char* bodyStart;
    friend void PrintTo(const MailSample& c, std::ostream* out) { *out << c.file; }
};

class MailSamples : public ::testing::TestWithParam<MailSample> {};

TEST_P(MailSamples, read_as_outlook_shows_them) {
    const MailSample& c = GetParam();
    const ItemRecord record = sample(c.file);
    if (record.kind == ItemKind::Other && record.subject.empty()) GTEST_SKIP() << "no sample";
    EXPECT_EQ(record.kind, ItemKind::Mail);
    EXPECT_EQ(record.subject, c.subject);
    EXPECT_EQ(record.senderName, c.sender);
    EXPECT_TRUE(startsWith(record.body, c.bodyStart)) << record.body.substr(0, 200);
    EXPECT_GT(record.size, 0);
}

INSTANTIATE_TEST_SUITE_P(
    OutlookFiles, MailSamples,
    ::testing::Values(
        MailSample{"unicode.msg", "Test for TIF files", "Brian Zhou",
                   "This is a test email to experiment with the MS Outlook MSG Extractor"},
        MailSample{"strangeDate.msg", "MSG Test File", "", "MSG test file"}));

TEST(SampleFiles, a_contact_saved_from_outlook_gives_its_fields_and_its_named_email_address) {
    const ItemRecord record = sample("msgClassContact.msg");
    if (record.kind == ItemKind::Other && record.subject.empty()) GTEST_SKIP() << "no sample";
    EXPECT_EQ(record.kind, ItemKind::Contact);
    EXPECT_EQ(record.fullName, "Dr Quick Brown Fox Jr");
    EXPECT_EQ(record.email1Address, "quickbrown@gmail.com");
    EXPECT_EQ(record.mobileTelephoneNumber, "(456) 789-0123");
    EXPECT_EQ(record.businessTelephoneNumber, "(123) 456-7890");
    EXPECT_EQ(record.homeTelephoneNumber, "(234) 567-8901");
    EXPECT_EQ(record.personalHomePage, "");
}

}  // namespace
