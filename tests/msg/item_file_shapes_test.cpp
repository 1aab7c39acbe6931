#include <gtest/gtest.h>

#include <string>

#include "mapi/format_error.h"
#include "mapi/property_tags.h"
#include "msg/item_file.h"
#include "support/msg/item_file_writer.h"

// The sizes of streams that the format allows and that writers differ in: Outlook, the
// libraries archivers use, and writers that follow the format's document to the letter. Each
// is an e-mail Outlook opens, so each must read as one.
namespace {

namespace tags = outlook::mapi::tags;
using msg_test::binary;
using msg_test::ItemFile;
using msg_test::Property;
using msg_test::string8;
using msg_test::unicode;

struct ShapeCase {
    const char* what;
    ItemFile file;
    const char* body;
    friend void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.what; }
};

Property withTerminator(Property property) {
    property.bytes.append(property.type == tags::kTypeUnicode ? 2 : 1, '\0');
    return property;
}

Property withoutStream(Property property) {
    property.withoutStream = true;
    return property;
}

ItemFile mail(std::vector<Property> more, bool withoutNameMap = false) {
    ItemFile file;
    file.properties = {unicode(tags::kMessageClass, "IPM.Note"), unicode(tags::kSubject, "Asunto"),
                       unicode(tags::kSenderName, "Ana Gómez")};
    file.properties.insert(file.properties.end(), more.begin(), more.end());
    file.withoutNameMap = withoutNameMap;
    return file;
}

const ShapeCase kShapes[] = {
    {"strings_without_terminators", mail({unicode(tags::kBody, "Texto")}), "Texto"},
    {"strings_with_terminators",
     mail({withTerminator(unicode(tags::kBody, "Texto")),
           withTerminator(string8(tags::kSenderEmailAddress, "ana@example.com"))}),
     "Texto"},
    {"empty_string_as_a_zero_length_stream", mail({unicode(tags::kBody, "")}), ""},
    {"empty_string_as_its_terminator_alone", mail({withTerminator(unicode(tags::kBody, ""))}), ""},
    // What a writer to the letter of the format gives a mail without a body: every value a
    // stream, the empty ones zero-length, and empty named-property streams.
    {"empty_body_in_every_format_as_zero_length_streams",
     mail(
         {unicode(tags::kBody, ""), binary(tags::kRtfCompressed, ""), binary(tags::kBodyHtml, "")}),
     ""},
    {"empty_values_without_streams",
     mail({withoutStream(unicode(tags::kBody, "")), withoutStream(string8(0x0E1D, "")),
           withoutStream(binary(tags::kRtfCompressed, ""))}),
     ""},
    {"no_named_property_storage", mail({unicode(tags::kBody, "Texto")}, true), "Texto"},
};

class ItemFileShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ItemFileShapes, read_as_the_mail_they_hold) {
    const ShapeCase& c = GetParam();
    const auto record = outlook::msg::readItemFile(msg_test::write(c.file));
    EXPECT_EQ(record.subject, "Asunto");
    EXPECT_EQ(record.senderName, "Ana Gómez");
    EXPECT_EQ(record.body, c.body);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ItemFileShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(ItemFileShapes, value_without_a_stream_that_is_not_empty_is_a_damaged_file) {
    ItemFile file = mail({withoutStream(unicode(tags::kBody, "Texto perdido"))});
    EXPECT_THROW(outlook::msg::readItemFile(msg_test::write(file)), outlook::mapi::FormatError);
}

}  // namespace
