/*
 * Writes generated items as .msg files and compares an independent reader's account of them with
 * what the writer was asked to store. A Python script prints one line for each class id, property,
 * stream, header or named property; linesStarting picks out and sorts one sort of line. The
 * expected lines come from msgContent, the writer's own property list, so the round trip tests how
 * properties are laid out and encoded rather than which ones are chosen. The name map has tests of
 * its own, with fixed indices for the default shape.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "msg_properties.h"
#include "msg_writer.h"
#include "pst/format/property_tags.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

// The item files the writer makes, read back by python3-olefile: every property of the message
// and of its recipients, with its value as written, in the streams Outlook's format names.
namespace {

namespace tags = outlook::pst::tags;
using pst_writer::BodyKind;
using pst_writer::Item;
using pst_writer::ItemKind;

// The name becomes part of the gtest test name, so it has to be unique and made of ASCII letters,
// digits or underscores.
struct MsgCase {
    const char* name;
    Item item;
    msg_writer::MsgOptions options;
};

// gtest finds this overload by the argument's namespace and prints the case's name in place of the
// object's raw bytes.
void PrintTo(const MsgCase& c, std::ostream* out) {
    *out << c.name;
}

// The two default recipients need different alphabets, which no single Windows code page covers.
// Cases with 8-bit strings therefore replace the recipient list with one that fits their code
// page.
Item mail(std::string subject, std::string sender, std::string body,
          BodyKind kind = BodyKind::Plain) {
    Item item;
    item.subject = std::move(subject);
    item.senderName = std::move(sender);
    item.senderAddress = "sender@example.org";
    item.body = std::move(body);
    item.bodyKind = kind;
    item.to.push_back({"Zoë Ångström", "zoe@example.org"});
    item.to.push_back({"Иван", "ivan@example.ru"});
    return item;
}

// A contact has no recipients, so its file is expected to hold no recipient storage and a
// recipient count of 0. The e-mail address is stored as a named property, which is why the name
// map tests use this item too.
Item contact() {
    Item item;
    item.kind = ItemKind::Contact;
    item.fullName = "Ana Ortiz";
    item.email1Address = "ana@example.es";
    item.mobileTelephoneNumber = "+34 600 000 001";
    item.homeTelephoneNumber = "+34 91 000 0001";
    item.personalHomePage = "https://example.es/~ana";
    return item;
}

std::vector<MsgCase> cases() {
    std::vector<MsgCase> all;
    all.push_back({"PlainUnicodeBody",
                   mail("Привет – 你好", "Ωmega Παπαδόπουλος", "Plain body: ĀāĒē 日本\nline 2"),
                   {}});
    all.push_back(
        {"HtmlBody",
         mail("html", "Hélène", "<html><body><p>Grüße, ©</p></body></html>", BodyKind::Html),
         {}});
    all.push_back({"CompressedRtfBody",
                   mail("rtf", "R",
                        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello \\b rich\\b0 "
                        " text, hello rich text again\\par }",
                        BodyKind::Rtf),
                   {}});
    all.push_back({"ContactWithNamedEmail1Address", contact(), {}});
    // Every text in the code page, the recipients' too.
    {
        Item cyrillic = mail("Отчёт за квартал", "Пётр Иванов", "Добрый день,\nотчёт готов.");
        // Windows-1251 has no "Å" or "ö", so the default first recipient could not be written in
        // it and come back unchanged.
        cyrillic.to = {{"Иван", "ivan@example.ru"}};
        all.push_back({"EightBitStringsInWindows1251", cyrillic, {1251}});
        Item western = mail("Réunion à Zürich", "Hélène Dubois", "Grüße – ¿qué tal?");
        // Windows-1252 has no Cyrillic letters, so here the other default recipient has to go.
        western.to = {{"Zoë Ångström", "zoe@example.org"}};
        all.push_back({"EightBitStringsInWindows1252", western, {1252}});
    }
    {
        Item meeting = mail("Invitation: Planung – réunion", "Organizadora Núñez", "¿Vienes?");
        meeting.kind = ItemKind::Meeting;
        meeting.location = "Sala 4";
        meeting.startTime = 1705395600;
        meeting.endTime = 1705399200;
        all.push_back({"MeetingRequest", meeting, {}});
    }
    {
        Item report = mail("Undeliverable: Presupuesto", "System Administrator",
                           "Your message did not reach some or all of the intended recipients.");
        report.kind = ItemKind::Other;
        // The kind alone does not say what this item is; the message class carries it.
        report.messageClass = "REPORT.IPM.Note.NDR";
        all.push_back({"NonDeliveryReport", report, {}});
    }
    {
        std::string body;
        // The size is tested before each line is added, so the body ends at 1048576 bytes or less
        // than one line beyond. Compound files keep streams shorter than 4096 bytes in the mini
        // stream, and this body is far above that. The running number makes each line differ, so a
        // block out of place would change the text.
        for (int i = 0; body.size() < (1u << 20); ++i)
            body += "Zeile äöü " + std::to_string(i) + "\n";
        all.push_back({"MegabyteBodyOutsideTheMiniStream", mail("big", "Big", body), {}});
    }
    // Only the texts are empty: the sender address and both recipients are still there.
    all.push_back({"EmptyFields", mail("", "", ""), {}});
    // The same items laid out to the letter of the format.
    msg_writer::MsgOptions letter;
    letter.shape = msg_writer::MsgShape::Letter;
    all.push_back({"PlainUnicodeBodyToTheLetter", mail("Asunto", "Ana", "Texto\nllano"), letter});
    all.push_back({"ContactToTheLetter", contact(), letter});
    all.push_back({"EmptyFieldsToTheLetter", mail("", "", ""), letter});
    // The cases above hold their own copies of letter, so setting the code page now affects only
    // the case that follows.
    letter.codePage = 1252;
    Item western = mail("Réunion", "Hélène", "Grüße");
    western.to = {{"Zoë Ångström", "zoe@example.org"}};
    all.push_back({"EightBitStringsToTheLetter", western, letter});
    // An attachment's storage beside the recipients', which the message's header counts.
    msg_writer::MsgOptions attached;
    // Any size above 0 makes the test expect an attachment count of 1 in the header.
    attached.attachmentBytes = 70000;
    all.push_back({"WithAnAttachment", mail("Adjunto", "Ana", "Va adjunto."), attached});
    return all;
}

std::string hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The unsigned loop variable matters: a plain char may be negative, and shifting it would give
    // a negative index into kDigits. The byte 0xE9 gives 14 and 9, so "e9".
    for (const unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

// Gives the bytes as they lie in the file, lowest first: 2 becomes "02000000", not "00000002".
std::string le32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
    return hex(bytes);
}

// Upper case and eight digits, as in the stream names of the format: 0x37001F becomes "0037001F".
// Eight digits and the terminator take 9 of the 16 characters.
std::string tagText(std::uint32_t tag) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", tag);
    return text;
}

// The script's output is compared line by line, so a line end inside a value has to be shown as
// the two characters \n to keep the property on one line.
std::string escaped(std::string text) {
    std::string out;
    for (const char ch : text) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return out;
}

std::string utf8Of(const std::string& utf16le) {
    std::u16string wide;
    // Takes two bytes at a time, low byte first: 0x16 0x04 makes 0x0416. The test on i + 1 leaves
    // out an odd last byte and lets an empty value give an empty string. Surrogate pairs pass
    // through as two units for utf16ToUtf8 to join.
    for (std::size_t i = 0; i + 1 < utf16le.size(); i += 2) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                      static_cast<unsigned char>(utf16le[i + 1]) << 8);
    }
    return text::utf16ToUtf8(wide);
}

// Starts at the highest of the four bytes, so each shift makes room for the next lower one: 01 02
// 00 00 gives 0x0201, or 513. The caller must make sure that four bytes exist from at onwards.
std::uint32_t read32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// What msg_streams.py prints for the properties of one storage, and the streams they take.
void expectProperties(const msg_writer::Properties& properties, const std::string& storage,
                      bool eightBit, std::vector<std::string>& props,
                      std::vector<std::string>& streams) {
    // "." stands for the message itself, whose streams lie at the top of the file and so take no
    // path before their names.
    const std::string prefix = storage == "." ? "" : storage + "/";
    streams.push_back("stream " + prefix + "__properties_version1.0");
    for (const auto& [writtenTag, value] : properties) {
        std::uint32_t tag = writtenTag;
        std::string shown;
        if (value.type == tags::kTypeUnicode) {
            // The type in the low half changes and the property id stays: 0x0037001F becomes
            // 0x0037001E. The expected text is UTF-8 either way, so an 8-bit string matches only
            // if it decodes to the same characters.
            if (eightBit) tag = (tag & 0xFFFF0000u) | tags::kTypeString8;
            shown = "text:" + escaped(utf8Of(value.bytes));
        } else if (value.type == tags::kTypeMultipleBinary) {
            // The value starts with a count, then one offset for each element, counted from the
            // start of the value, then the data. An element ends where the next begins, and the
            // last ends with the value. With count 2, offsets 12 and 15 and 20 bytes in all, the
            // elements are 3 and 5 bytes long. Each also has a stream of its own, numbered from
            // -00000000.
            const std::uint32_t count = read32(value.bytes, 0);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t begin = read32(value.bytes, 4 + 4 * i);
                const std::uint32_t end =
                    i + 1 < count ? read32(value.bytes, 8 + 4 * i) : value.bytes.size();
                shown += (i ? "," : "") + std::string("hex:") +
                         hex(value.bytes.substr(begin, end - begin));
                char suffix[16];
                std::snprintf(suffix, sizeof suffix, "-%08X", i);
                streams.push_back("stream " + prefix + "__substg1.0_" + tagText(tag) + suffix);
            }
        } else if (pst_writer::fixedWidth(value.type) != 0) {
            // An entry in the properties stream has eight bytes for its value, and a narrower
            // value is followed by zeros. The 32-bit 0x00040000 therefore shows as
            // "hex:0000040000000000".
            std::string padded = value.bytes;
            padded.resize(8, '\0');
            shown = "hex:" + hex(padded);
        } else {
            shown = "hex:" + hex(value.bytes);
        }
        // A fixed-width value lies in the properties stream itself, so only the other types add a
        // stream here.
        if (pst_writer::fixedWidth(value.type) == 0) {
            streams.push_back("stream " + prefix + "__substg1.0_" + tagText(tag));
        }
        props.push_back("prop " + storage + " " + tagText(tag) + " " + shown);
    }
}

std::vector<std::string> linesStarting(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test that does not search further.
        if (line.rfind(start, 0) == 0) lines.push_back(line);
    }
    // Directory order in the file carries no meaning for these tests, so both sides of a
    // comparison are sorted.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string olefileReading(const std::filesystem::path& file) {
    // Standard error is joined to the output, so a Python traceback ends up in the returned text
    // and from there in the failure message.
    const std::string command = "/usr/bin/python3 " TAVIMOR_SOURCE_DIR
                                "/tests/support/msg_streams.py '" +
                                file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot run " + command;
    std::string output;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), n);
    }
    // pclose waits for the script and gives its exit status, so it has to come after the output
    // has been read to its end.
    const int status = ::pclose(pipe);
    return status == 0 ? output : "failed: " + output;
}

class MsgRoundTripTest : public testing::TestWithParam<MsgCase> {};

TEST_P(MsgRoundTripTest, olefile_reads_every_stream_and_property_as_written) {
    const MsgCase& c = GetParam();
    testing_support::TempDir dir;
    const auto file = dir.path() / "item.msg";
    // The same item and the same 0 go to msgContent below, so that the expectation describes the
    // file written here.
    msg_writer::writeMsg(file, c.item, 0, c.options);
    const std::string read = olefileReading(file);
    // A failed run returns text that starts with "failed: " or "cannot run ", so the test stops
    // here and shows it instead of reporting each property as absent.
    ASSERT_EQ(read.rfind("clsid ", 0), 0u) << read;
    EXPECT_EQ(linesStarting(read, "clsid"),
              std::vector<std::string>{"clsid 00020d0b-0000-0000-c000-000000000046"});

    // The entries set next are stated by the test itself, because they depend on the options and
    // msgContent is given only the item.
    msg_writer::MsgContent content = msg_writer::msgContent(c.item, 0);
    // A file in Unicode says so; an 8-bit one names the code page of its strings.
    if (c.options.codePage) {
        content.message[pst_writer::tagOf(tags::kMessageCodePage, tags::kTypeInt32)] =
            pst_writer::int32Value(static_cast<std::int32_t>(*c.options.codePage));
    } else {
        content.message[pst_writer::tagOf(0x340D, tags::kTypeInt32)] =
            pst_writer::int32Value(0x00040000);
    }
    const bool eightBit = c.options.codePage.has_value();
    std::vector<std::string> props;
    // These three streams of the name map are expected for each item, even one that uses no named
    // property.
    std::vector<std::string> streams = {"stream __nameid_version1.0/__substg1.0_00020102",
                                        "stream __nameid_version1.0/__substg1.0_00030102",
                                        "stream __nameid_version1.0/__substg1.0_00040102"};
    expectProperties(content.message, ".", eightBit, props, streams);
    for (std::size_t i = 0; i < content.recipients.size(); ++i) {
        char storage[40];
        // Recipient storages are numbered from 0 in eight hex digits: the second is
        // "__recip_version1.0_#00000001".
        std::snprintf(storage, sizeof storage, "__recip_version1.0_#%08X",
                      static_cast<unsigned>(i));
        expectProperties(content.recipients[i], storage, eightBit, props, streams);
    }
    std::sort(props.begin(), props.end());
    std::sort(streams.begin(), streams.end());
    EXPECT_EQ(linesStarting(read, "prop "), props);
    // The name map's hash buckets aside, which hold the same entries again.
    std::vector<std::string> readStreams;
    for (const auto& line : linesStarting(read, "stream ")) {
        // The attachment's own streams are not compared; the header below checks that it is
        // counted.
        if (line.rfind("stream __attach_version1.0_#00000000/", 0) == 0) continue;
        // The three fixed streams have names that go on with 00 where a bucket's go on with 10, so
        // this prefix does not catch them. In the Letter shape a bucket is a failure.
        if (line.rfind("stream __nameid_version1.0/__substg1.0_10", 0) != 0) {
            readStreams.push_back(line);
        } else {
            EXPECT_EQ(c.options.shape, msg_writer::MsgShape::Outlook) << "a bucket: " << line;
        }
    }
    EXPECT_EQ(readStreams, streams);
    // Ids are given out from 0, so the next free id equals the count and each number appears
    // twice. Two recipients and one attachment give eight zero bytes, then 2, 1, 2, 1 as four
    // bytes each, then eight zero bytes: 32 bytes in all.
    const std::string count = le32(static_cast<std::uint32_t>(c.item.to.size()));
    const std::string reserved = hex(std::string(8, '\0'));
    const std::string attachments = le32(c.options.attachmentBytes > 0 ? 1 : 0);
    // The next recipient id, the next attachment id, the counts of each.
    EXPECT_EQ(linesStarting(read, "header ."),
              std::vector<std::string>{"header . " + reserved + count + attachments + count +
                                       attachments + reserved});
}

// The named properties a contact's Email1Address and an appointment's times take, each mapped to
// its property set and id in the file's name map.
TEST(MsgNameMap, named_properties_map_to_their_property_sets_in_order) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "contact.msg";
    msg_writer::writeMsg(file, contact(), 0);
    const std::vector<std::string> named = linesStarting(olefileReading(file), "named ");
    // PSETID_Address is the map's first GUID (index 3), PSETID_Appointment its second.
    EXPECT_EQ(named, (std::vector<std::string>{
                         "named 00008005 3 4", "named 00008053 3 5", "named 00008054 3 6",
                         "named 00008055 3 7", "named 00008080 3 1", "named 00008082 3 2",
                         "named 00008083 3 0", "named 00008084 3 3", "named 00008208 4 10",
                         "named 0000820D 4 8", "named 0000820E 4 9"}));
}

// To the letter, the map holds only the names the item uses: none for a mail, whose three
// streams are then empty, and a contact's own of the full map.
TEST(MsgNameMap, letter_shape_maps_only_the_names_the_item_uses) {
    testing_support::TempDir dir;
    msg_writer::MsgOptions letter;
    letter.shape = msg_writer::MsgShape::Letter;
    msg_writer::writeMsg(dir.path() / "mail.msg", mail("a", "b", "c"), 0, letter);
    const std::string mailRead = olefileReading(dir.path() / "mail.msg");
    EXPECT_EQ(linesStarting(mailRead, "named "), std::vector<std::string>{}) << mailRead;
    for (const char* stream : {"00020102", "00030102", "00040102"}) {
        EXPECT_NE(mailRead.find(std::string("stream __nameid_version1.0/__substg1.0_") + stream),
                  std::string::npos);
    }
    msg_writer::writeMsg(dir.path() / "contact.msg", contact(), 0, letter);
    const msg_writer::MsgContent content = msg_writer::msgContent(contact(), 0);
    std::vector<std::string> used;
    for (const auto& line : linesStarting(olefileReading(dir.path() / "contact.msg"), "named ")) {
        // The index is the last field of the line, and the property's id in the message is 0x8000
        // plus that index.
        const std::uint32_t index = std::stoul(line.substr(line.rfind(' ') + 1));
        // The shifted id with a type of 0 is the lowest tag that id can have, so lower_bound lands
        // on the property whatever its type. For index 2 it searches from 0x80020000 and would
        // stop at 0x8002001F; if the id is not used, it stops at a higher id or at the end, and
        // the check fails.
        const auto from = content.message.lower_bound((0x8000u + index) << 16);
        EXPECT_TRUE(from != content.message.end() && from->first >> 16 == 0x8000u + index)
            << line << " names no property of the contact";
        used.push_back(line);
    }
    // Without this, an empty name map would pass, since the loop would have nothing to check.
    EXPECT_FALSE(used.empty());
}

INSTANTIATE_TEST_SUITE_P(GeneratedItems, MsgRoundTripTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<MsgCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
