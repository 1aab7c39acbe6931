/*
 * Builds item files in memory with the test writer, reads them back and compares the fields of the
 * record. The tests cover which code page 8-bit strings are read in, where the size comes from,
 * how named properties are found, and that attachments do not leak into the item. Each test sets
 * up its own ItemFile, so they share no state and run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapi/property_tags.h"
#include "msg/item_file.h"
#include "support/msg/item_file_writer.h"

namespace {

namespace tags = outlook::mapi::tags;
using msg_test::int32;
using msg_test::ItemFile;
using msg_test::string8;
using msg_test::unicode;
using outlook::msg::readItemFile;
using outlook::store::ItemKind;

// Subject and body in 8-bit form: the code page the item names decides what the bytes mean.
struct CodePageCase {
    // Becomes the test's name as it stands, so it must be unique and made of letters, digits and
    // underscores.
    const char* what;
    // Empty means that the property is left out of the file, not that it is written as zero.
    std::optional<std::uint32_t> messageCodePage;
    std::optional<std::uint32_t> internetCodePage;
    std::string subject;  // as the file keeps it
    std::string expected;
    friend void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.what; }
};

class EightBitStrings : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(EightBitStrings, are_read_in_the_items_code_page) {
    const CodePageCase& c = GetParam();
    ItemFile file;
    // Even the message class is an 8-bit string here, so the check of the kind also covers reading
    // the class in that form.
    file.properties = {string8(tags::kMessageClass, "IPM.Note"), string8(tags::kSubject, c.subject),
                       string8(tags::kBody, c.subject + "\r\n")};
    if (c.messageCodePage)
        file.properties.push_back(int32(tags::kMessageCodePage, *c.messageCodePage));
    if (c.internetCodePage) {
        file.properties.push_back(int32(tags::kInternetCodePage, *c.internetCodePage));
    }
    const auto record = readItemFile(msg_test::write(file));
    EXPECT_EQ(record.kind, ItemKind::Mail);
    EXPECT_EQ(record.subject, c.expected);
    EXPECT_EQ(record.body, c.expected + "\r\n");
}

// The bytes are chosen so that a wrong code page gives other text. 9A E8 is "šč" in 1250 and is
// not valid UTF-8, which shows that the message code page goes before the internet one. E9 at the
// end of "caf" is not valid UTF-8 either, so the label 65001 gives way to Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Cases, EightBitStrings,
    ::testing::Values(
        CodePageCase{"no_code_page_is_windows_1252", {}, {}, "A\xF1o nuevo", "Año nuevo"},
        CodePageCase{"message_code_page_cyrillic", 1251, {}, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        CodePageCase{"message_code_page_before_internet_code_page", 1250, 65001, "\x9A\xE8", "šč"},
        CodePageCase{"internet_code_page_alone", {}, 1253, "\xE1\xE2", "αβ"},
        CodePageCase{"utf8_label_on_ansi_bytes_reads_as_1252", {}, 65001, "caf\xE9", "café"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(ItemFile, unicode_strings_keep_characters_beyond_the_basic_plane) {
    // The emoji takes two UTF-16 units, so a reader that converted each unit alone would lose it.
    const auto record = readItemFile(
        msg_test::mailFile("IPM.Note", "Reunión 🎉", "Luis Pérez", "Hola,\r\nadjunto.\r\n"));
    EXPECT_EQ(record.subject, "Reunión 🎉");
    EXPECT_EQ(record.senderName, "Luis Pérez");
    EXPECT_EQ(record.body, "Hola,\r\nadjunto.\r\n");
}

TEST(ItemFile, size_is_the_message_size_property_else_the_file_size) {
    ItemFile file;
    file.properties = {unicode(tags::kMessageClass, "IPM.Note"), int32(tags::kMessageSize, 4321)};
    EXPECT_EQ(readItemFile(msg_test::write(file)).size, 4321);
    // Removes the message size, which has to be the last property for this to work. The same item
    // then has to report the length of its own bytes.
    file.properties.pop_back();
    const std::string bytes = msg_test::write(file);
    EXPECT_EQ(readItemFile(bytes).size, static_cast<double>(bytes.size()));
}

TEST(ItemFile, a_named_property_is_found_through_the_files_own_name_map) {
    ItemFile file;
    file.properties = {unicode(tags::kMessageClass, "IPM.Contact"),
                       unicode(tags::kDisplayName, "Águeda Muñoz")};
    // Another named property first, so that the address is not at the map's first id.
    file.named = {{tags::kFileUnder, unicode(0x8001, "Muñoz, Águeda")},
                  {tags::kEmail1EmailAddress, unicode(0x8007, "agueda@example.es")}};
    // The ids 0x8001 and 0x8007 hold for this file alone. The reader has to go from the property's
    // name to the id through the map; a fixed id would miss the address or pick up the file-under
    // text.
    const auto record = readItemFile(msg_test::write(file));
    EXPECT_EQ(record.kind, ItemKind::Contact);
    EXPECT_EQ(record.fullName, "Águeda Muñoz");
    EXPECT_EQ(record.email1Address, "agueda@example.es");
}

TEST(ItemFile, attachment_properties_are_not_the_items) {
    ItemFile file;
    file.properties = {unicode(tags::kMessageClass, "IPM.Note"),
                       unicode(tags::kSubject, "Con adjunto")};
    // The attachment uses the same tags as the item. Its subject must not replace the item's, and
    // its body must not fill in for the one the item lacks.
    file.attachments = {{unicode(tags::kSubject, "Adjunto"), unicode(tags::kBody, "del adjunto")}};
    const auto record = readItemFile(msg_test::write(file));
    EXPECT_EQ(record.subject, "Con adjunto");
    EXPECT_EQ(record.body, "");
}

TEST(ItemFile, only_the_message_class_is_read_when_that_is_all_that_is_asked) {
    EXPECT_EQ(outlook::msg::messageClassOf(msg_test::mailFile("IPM.Contact", "", "", "")),
              "IPM.Contact");
    ItemFile file;
    file.properties = {unicode(tags::kSubject, "Sin clase")};
    // A missing class gives an empty string, not an error.
    EXPECT_EQ(outlook::msg::messageClassOf(msg_test::write(file)), "");
}

}  // namespace
