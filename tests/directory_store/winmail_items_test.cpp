/*
 * Checks how a mail that carries a winmail.dat (TNEF) stream is read: when the body, subject and
 * sender come from the stream, when from the mail itself, and what a damaged stream does. Sample
 * mails are read from disk, while the other tests describe a writer::Stream, serialise it with
 * writer::write() and wrap it with writer::winmailMail(). The mail then goes through a store
 * directory, mostly by way of onlyItem(), and the resulting item is compared. A stream that
 * belongs to the mail supplies the body, but the mail's own headers take precedence over the
 * stream's subject and sender.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "directory_store/store_fixture.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "support/tnef_writer.h"

namespace {

using directory_store_test::CaseName;
using directory_store_test::onlyItem;
namespace writer = tnef_writer;

// The samples lie beside the source directory, not in it, so the tests need that sibling folder to
// be present.
const std::filesystem::path kSamples =
    std::filesystem::path(TAVIMOR_SOURCE_DIR) / ".." / "shared" / "msg";

// A file that cannot be opened gives an empty string, which the test has to check for. Binary mode
// keeps the line ends as they are, since the mail's bytes matter.
std::string sample(const std::string& name) {
    std::ifstream in(kSamples / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The real winmail.dat mail, with what Outlook shows for each (the samples' README).
struct SampleCase {
    // Used as the test's name, so letters, digits and underscores only.
    std::string what;
    std::string file;
    std::string subject;
    std::string bodyStart;
    std::string bodyPart;
    friend void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.what; }
};

// The bodies are matched by their start and by one later passage, not in full. In the third sample
// the stream belongs to a forwarded message, so the outer mail must keep the text of its own part.
const SampleCase kSampleCases[] = {
    {"body_after_an_empty_text_part_comes_from_the_tnef_rtf", "winmail.eml", "Casdasdfasdfasd",
     "Casdasdfasdfasd\r\nCasdasdfasdfasd\r\n", "\r\nCasdasdfasdfasd\r\n"},
    {"body_only_in_the_tnef_comes_from_its_rtf", "rtf-tnef.eml", "RTF en winmail.dat",
     "\r\naafgag'alga'kgk\r\n", "-- Greg\r\nGreg Allen\r\nSenior Engineer/QA"},
    {"tnef_of_another_message_leaves_the_mail_its_own_text", "long-filename-tnef.eml", "Licencia",
     "Reenviado: el texto de este correo es el de esta parte.", "esta parte."},
};

class WinmailSample : public testing::TestWithParam<SampleCase> {};

TEST_P(WinmailSample, reads_as_outlook_shows_it) {
    const SampleCase& c = GetParam();
    const std::string bytes = sample(c.file);
    // Stops here when the sample is missing; otherwise an empty mail would fail below with
    // misleading differences.
    ASSERT_FALSE(bytes.empty()) << "missing sample " << c.file;
    const auto item = onlyItem(c.file, bytes);
    EXPECT_EQ(item.subject, c.subject);
    EXPECT_EQ(item.senderName, "Remitente");
    // substr() copes with a body shorter than the expected start, so a truncated body fails the
    // comparison instead of throwing.
    EXPECT_EQ(item.body.substr(0, c.bodyStart.size()), c.bodyStart);
    EXPECT_NE(item.body.find(c.bodyPart), std::string::npos) << item.body;
    EXPECT_EQ(item.body.find("QARun"), std::string::npos) << "the forwarded TNEF's body was taken";
}

INSTANTIATE_TEST_SUITE_P(Samples, WinmailSample, testing::ValuesIn(kSampleCases), CaseName());

// Whose the stream is: its correlation key against the mail's headers.
struct CorrelationCase {
    std::string what;
    // Added straight after the Subject line, so a non-empty value must end with its own CRLF.
    std::string headers;
    // Without a value the stream has no key at all, which is not the same as an empty key.
    std::optional<std::string> key;
    bool tnefBody;  // whether the body is the stream's rather than the MIME text's
    friend void PrintTo(const CorrelationCase& c, std::ostream* out) { *out << c.what; }
};

// Both ids must be defined before the table below, which copies them while the file's globals are
// initialised in order.
const std::string kId = "<uno.0001@example.com>";
const std::string kOther = "<otro.0002@example.com>";

// The correlator header decides when there is one, and Message-ID counts only in its absence: the
// seventh case has a matching Message-ID but a different correlator and is refused. A stream
// without a key is accepted, while a key with neither header to compare it with is not. The key
// may end in a NUL, which the comparison has to disregard; it is appended as a char because the
// literal "\0" would add nothing.
const CorrelationCase kCorrelationCases[] = {
    {"key_matching_the_correlator_with_its_nul",
     "Message-ID: " + kOther + "\r\nX-MS-TNEF-Correlator: " + kId + "\r\n", kId + '\0', true},
    {"key_matching_the_correlator_without_a_nul", "X-MS-TNEF-Correlator: " + kId + "\r\n", kId,
     true},
    {"key_matching_only_the_message_id", "Message-ID: " + kId + "\r\n", kId + '\0', true},
    {"no_key", "Message-ID: " + kId + "\r\n", std::nullopt, true},
    {"no_key_and_no_headers", "", std::nullopt, true},
    {"key_of_another_message", "Message-ID: " + kId + "\r\nX-MS-TNEF-Correlator: " + kId + "\r\n",
     kOther + '\0', false},
    {"correlator_of_another_message_though_the_message_id_matches",
     "Message-ID: " + kId + "\r\nX-MS-TNEF-Correlator: " + kOther + "\r\n", kId + '\0', false},
    {"key_but_neither_header", "", kId + '\0', false},
};

class WinmailCorrelation : public testing::TestWithParam<CorrelationCase> {};

TEST_P(WinmailCorrelation, stream_gives_the_body_only_when_it_belongs_to_the_mail) {
    const CorrelationCase& c = GetParam();
    writer::Stream stream;
    // The two possible bodies differ, so the result shows which source was used.
    stream.properties = {writer::unicode(0x1000, "Cuerpo del winmail.dat")};
    if (c.key) stream.properties.push_back(writer::binary(0x007F, *c.key));
    const auto item = onlyItem("m.eml", writer::winmailMail("Subject: Prueba\r\n" + c.headers,
                                                            "Texto MIME", writer::write(stream)));
    EXPECT_EQ(item.body, c.tnefBody ? "Cuerpo del winmail.dat" : "Texto MIME");
}

INSTANTIATE_TEST_SUITE_P(Keys, WinmailCorrelation, testing::ValuesIn(kCorrelationCases),
                         CaseName());

// Both mails carry the same stream, which has no key and so counts as theirs; just the headers
// differ between the two readings.
TEST(WinmailHeaders, subject_and_sender_come_from_the_stream_only_when_the_headers_lack_them) {
    writer::Stream stream;
    stream.properties = {writer::unicode(0x0037, "Asunto TNEF"),
                         writer::unicode(0x0C1A, "Remitente TNEF"),
                         writer::unicode(0x1000, "Cuerpo")};
    const std::string tnef = writer::write(stream);
    const auto withHeaders = onlyItem(
        "m.eml", writer::winmailMail("Subject: Asunto MIME\r\nFrom: Ana <ana@example.com>\r\n",
                                     std::nullopt, tnef));
    EXPECT_EQ(withHeaders.subject, "Asunto MIME");
    EXPECT_EQ(withHeaders.senderName, "Ana");
    const auto without = onlyItem("m.eml", writer::winmailMail("", std::nullopt, tnef));
    EXPECT_EQ(without.subject, "Asunto TNEF");
    EXPECT_EQ(without.senderName, "Remitente TNEF");
    EXPECT_EQ(without.body, "Cuerpo");
}

// A stream without properties is sound but has no body to offer, so it must not blank out the text
// part.
TEST(WinmailHeaders, empty_tnef_body_leaves_the_mime_text) {
    const auto item =
        onlyItem("m.eml", writer::winmailMail("", "Texto MIME", writer::write(writer::Stream{})));
    EXPECT_EQ(item.body, "Texto MIME");
}

// A damaged stream, cut at its last attribute's checksum.
std::string damagedStream() {
    writer::Stream stream;
    stream.properties = {writer::unicode(0x1000, "Cuerpo")};
    const std::string bytes = writer::write(stream);
    // One byte short is enough to make the stream damaged, although the body text itself is still
    // whole. The tests below expect none of that text to be used.
    return bytes.substr(0, bytes.size() - 1);
}

// A mail whose only text would be in the stream but whose headers are sound is listed from them,
// with an empty body; one with nothing else to show stays the item's error.
TEST(WinmailDamaged, damaged_stream_holding_the_only_body_leaves_the_mail_s_headers) {
    // No text part is given, so the body stays empty instead of showing the "Cuerpo" that the cut
    // stream still contains.
    const auto item =
        onlyItem("roto.eml", writer::winmailMail("Subject: Roto\r\nFrom: Ana <ana@example.com>\r\n",
                                                 std::nullopt, damagedStream()));
    EXPECT_EQ(item.subject, "Roto");
    EXPECT_EQ(item.senderName, "Ana");
    EXPECT_EQ(item.body, "");
}

TEST(WinmailDamaged, damaged_stream_of_a_mail_with_nothing_else_readable_is_the_item_s_error) {
    // Opens the store by hand instead of through onlyItem(), to show that the damage does not stop
    // the store from opening or the item from being counted; the error comes when the item is
    // read.
    testing_support::TempDir dir;
    dir.write(std::filesystem::path("store") / "F" / "roto.eml",
              writer::winmailMail("", std::nullopt, damagedStream()));
    const auto store = outlook::directory::openDirectoryStore(dir.path() / "store");
    const auto& folder = store->root().folder(0);
    ASSERT_EQ(folder.itemCount(), 1u);
    try {
        folder.item(0);
        // FAIL() returns from the test without throwing, so the handler below sees errors from the
        // store alone.
        FAIL() << "a damaged winmail.dat read as a mail";
    } catch (const outlook::store::StoreError& error) {
        const std::string text = error.what();
        // Just the opening of the message is matched, from the file name to the cause, which
        // leaves the rest of the wording free.
        EXPECT_NE(text.find("roto.eml: su winmail.dat está dañado (un atributo pasa del final"),
                  std::string::npos)
            << text;
    }
}

// A gateway's stream that carries one attachment and no message attributes, two bytes of
// padding after it: the mail is its headers' and its own text's, the stream an attachment.
TEST(WinmailAttachmentOnly, stream_without_message_attributes_leaves_the_mail_s_own) {
    writer::Stream stream;
    stream.withoutMessageAttributes = true;
    stream.withAttachment = true;
    // Built by count because a literal of two NULs would convert to an empty string and add no
    // padding.
    stream.trailing = std::string(2, '\0');
    const std::string headers = "Subject: Factura\r\nFrom: Luis <luis@example.com>\r\n";
    // With no text in either place the body is empty and the read still succeeds; the padding must
    // not make the stream count as damaged.
    const auto bare =
        onlyItem("m.eml", writer::winmailMail(headers, std::nullopt, writer::write(stream)));
    EXPECT_EQ(bare.subject, "Factura");
    EXPECT_EQ(bare.senderName, "Luis");
    EXPECT_EQ(bare.body, "");
    const auto withText = onlyItem(
        "m.eml", writer::winmailMail(headers, "Adjunto la factura.", writer::write(stream)));
    EXPECT_EQ(withText.body, "Adjunto la factura.");
}

// The same damaged stream as above, but here the mail has a text part: the damage must neither
// raise an error nor cost the mail its body.
TEST(WinmailDamaged, damaged_stream_beside_the_mail_s_own_text_leaves_the_mail_readable) {
    const auto item = onlyItem(
        "m.eml", writer::winmailMail("Subject: Con texto\r\n", "Texto propio", damagedStream()));
    EXPECT_EQ(item.subject, "Con texto");
    EXPECT_EQ(item.body, "Texto propio");
}

}  // namespace
