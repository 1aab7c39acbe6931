/*
 * Builds TNEF streams with the test writer, reads them with TnefMessage and compares what comes
 * out. The first table covers the sources a text can come from: properties in Unicode or in a code
 * page, compressed RTF, HTML, and the older attributes outside the property list. A second table
 * damages a good stream in one place at a time and expects a FormatError with an exact reason.
 * Between them stand the correlation key and stray bytes at the end of a stream, which must not
 * count as damage.
 */
#include "tnef/tnef_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapi/format_error.h"
#include "support/tnef_writer.h"

namespace {

using outlook::tnef::TnefMessage;
namespace writer = tnef_writer;

// Property ids without a type; the writer function that wraps the value, such as unicode, string8
// or binary, settles how it is stored.
constexpr std::uint32_t kSubject = 0x0037;
constexpr std::uint32_t kSenderName = 0x0C1A;
constexpr std::uint32_t kBody = 0x1000;
constexpr std::uint32_t kHtml = 0x1013;
constexpr std::uint32_t kMessageCodePage = 0x3FFD;
constexpr std::uint32_t kCorrelationKey = 0x007F;

// A stream to write and the three texts to read back from it, expected in UTF-8 whatever encoding
// the stream uses. A text the stream does not hold is expected to be empty.
struct RoundTrip {
    const char* what;
    writer::Stream stream;
    std::string subject;
    std::string senderName;
    std::string body;
    friend void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.what; }
};

writer::Stream withProperties(std::vector<writer::Property> properties) {
    writer::Stream stream;
    stream.properties = std::move(properties);
    return stream;
}

// Fills the attributes and leaves the property list alone, so a reader has to fall back on them.
// The code page says how their bytes are to be read.
writer::Stream withAttributes(std::string subject, std::string sender, std::string body,
                              std::optional<std::uint32_t> oemCodePage) {
    writer::Stream stream;
    stream.subject = std::move(subject);
    stream.senderName = std::move(sender);
    stream.body = std::move(body);
    stream.oemCodePage = oemCodePage;
    return stream;
}

// Works on its own copy and returns it, so it can be wrapped around withProperties in one
// expression.
writer::Stream withAttachment(writer::Stream stream) {
    stream.withAttachment = true;
    return stream;
}

// The 8-bit rows hold bytes that mean something just in their code page: CF F0 E8 is При in 1251.
// In the RTF row the bold marks vanish and \par becomes CR LF, which is why that body ends with a
// break.
const RoundTrip kRoundTrips[] = {
    {"plain_unicode_body",
     withProperties({writer::unicode(kSubject, "Informe"), writer::unicode(kSenderName, "Ana"),
                     writer::unicode(kBody, "Hola\r\nAdios")}),
     "Informe", "Ana", "Hola\r\nAdios"},
    {"rtf_body",
     withProperties(
         {writer::compressedRtf("{\\rtf1\\ansi\\ansicpg1252 Texto en \\b RTF\\b0\\par}")}),
     "", "", "Texto en RTF\r\n"},
    {"html_body",
     withProperties({writer::binary(kHtml, "<html><body><p>Texto en HTML</p></body></html>")}), "",
     "", "Texto en HTML"},
    {"eight_bit_strings_in_the_message_code_page",
     withProperties({writer::int32(kMessageCodePage, 1251),
                     writer::string8(kSubject, "\xCF\xF0\xE8"),
                     writer::string8(kSenderName, "\xC8\xE2\xE0\xED"),
                     writer::string8(kBody, "\xD2\xE5\xEA\xF1\xF2")}),
     "При", "Иван", "Текст"},
    {"attributes_in_the_oem_code_page_without_properties",
     withAttributes("Se\xF1or", "Jos\xE9", "Cuerpo en attBody", 1252), "Señor", "José",
     "Cuerpo en attBody"},
    {"properties_win_over_attributes",
     [] {
         // The two sources hold different words, so the result tells which was read. The lambda is
         // called on the spot, as neither helper fills both.
         writer::Stream stream = withAttributes("viejo", "viejo", "viejo", std::nullopt);
         stream.properties = {writer::unicode(kSubject, "nuevo"),
                              writer::unicode(kSenderName, "nuevo"),
                              writer::unicode(kBody, "nuevo")};
         return stream;
     }(),
     "nuevo", "nuevo", "nuevo"},
    {"attachment_properties_are_not_the_message_s",
     withAttachment(withProperties({writer::int32(kMessageCodePage, 1252)})), "", "", ""},
};

class TnefRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(TnefRoundTrip, stream_written_reads_back_as_written) {
    const RoundTrip& c = GetParam();
    const TnefMessage message(writer::write(c.stream));
    EXPECT_EQ(message.subject(), c.subject);
    EXPECT_EQ(message.senderName(), c.senderName);
    EXPECT_EQ(message.body(), c.body);
}

INSTANTIATE_TEST_SUITE_P(Streams, TnefRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(TnefMessage, correlation_key_is_given_as_stored) {
    // The length of 6 is given because the literal would otherwise end at its NUL: five characters
    // and the terminator, which must be read back too.
    const TnefMessage keyed(writer::write(
        withProperties({writer::binary(kCorrelationKey, std::string("<a@b>\0", 6))})));
    EXPECT_EQ(keyed.correlationKey(), std::string("<a@b>\0", 6));
    // A missing key is nullopt, which callers can tell from a key that is stored but empty.
    const TnefMessage unkeyed(writer::write(withProperties({})));
    EXPECT_EQ(unkeyed.correlationKey(), std::nullopt);
}

// Each damage applied to a good stream with an attachment, so that it can hit any attribute.
struct Damage {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture. Each receives its
    // own copy of the good stream and returns the damaged one.
    std::string (*apply)(std::string);
    // The full text of the exception, compared exactly; rewording a message in the reader means
    // changing it here.
    const char* reason;
    friend void PrintTo(const Damage& c, std::ostream* out) { *out << c.what; }
};

std::string good() {
    return writer::write(withAttachment(
        withProperties({writer::unicode(kSubject, "Asunto"), writer::unicode(kBody, "Cuerpo")})));
}

// Offsets follow the TNEF layout. The header takes 6 bytes, then an attribute has 1 byte of level,
// 4 of id and 4 of length, lowest byte first. Byte 6 + 5 + 3 = 14 is thus the top byte of the
// first length, and 7F there makes it about two thousand million. Cutting 5 bytes from the end
// removes the last checksum's 2 and 3 of data.
const Damage kDamages[] = {
    {"wrong_checksum",
     [](std::string bytes) {
         // Two checksum bytes follow this one. Flipping its lowest bit changes the sum by one and
         // leaves the lengths intact, so the checksum is what fails.
         bytes[bytes.size() - 3] ^= 0x01;  // the last attribute's last data byte
         return bytes;
     },
     "la suma de control de un atributo no coincide"},
    {"attribute_cut_short", [](std::string bytes) { return bytes.substr(0, bytes.size() - 5); },
     "un atributo pasa del final del archivo"},
    {"length_past_the_end",
     [](std::string bytes) {
         // The version attribute's length, right after the header, made huge.
         bytes[6 + 5 + 3] = '\x7F';
         return bytes;
     },
     "un atributo pasa del final del archivo"},
    {"no_signature", [](std::string bytes) { return "X" + bytes; }, "le falta la firma de TNEF"},
    {"property_count_past_the_list",
     [](std::string) {
         // Builds its own stream and ignores the one passed in: the list holds one property while
         // its count claims 2, so reading the second runs off the end.
         writer::Stream stream = withProperties({writer::int32(0x0E07, 0)});
         stream.propertyCount = 2;
         return writer::write(stream);
     },
     "la lista de propiedades pasa del final de su atributo"},
};

// Fewer bytes after the last attribute than an attribute's header hold none: padding that some
// transports leave, not a damage.
TEST(TnefMessage, bytes_after_the_last_attribute_are_ignored) {
    // An attribute's header takes 1 + 4 + 4 = 9 bytes, so 8 is the longest tail that cannot hold
    // one.
    for (const std::string& tail :
         {std::string(2, '\0'), std::string("\x01\x03\x80", 3), std::string(8, '\xFF')}) {
        const TnefMessage message(good() + tail);
        EXPECT_EQ(message.subject(), "Asunto") << tail.size() << " bytes after";
        EXPECT_EQ(message.body(), "Cuerpo") << tail.size() << " bytes after";
    }
}

class TnefDamage : public testing::TestWithParam<Damage> {};

TEST_P(TnefDamage, damaged_stream_is_a_format_error_with_its_reason) {
    const Damage& d = GetParam();
    try {
        // The constructor and the reading of the body share the try block, so the error may come
        // from either.
        const TnefMessage message(d.apply(good()));
        (void)message.body();
        FAIL() << "read without complaint";
    } catch (const outlook::mapi::FormatError& error) {
        // Turned into a string first, since comparing two char pointers would compare addresses.
        EXPECT_EQ(std::string(error.what()), d.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, TnefDamage, testing::ValuesIn(kDamages),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
