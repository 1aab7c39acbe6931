/*
 * Checks what the store makes of a single mail file: subject, sender name, body text and size.
 * Each case gives the raw message and the expected fields as UTF-8 bytes, covering encoded
 * headers, transfer encodings, charsets, the choice among MIME parts and HTML turned into text.
 * One parameterised test reads them all, so a new situation needs only a new table entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory_store/store_fixture.h"

namespace {

using directory_store_test::onlyItem;

struct MailCase {
    const char* what;
    // A C string ends at its first zero byte, so a message containing one cannot be written in
    // this table.
    const char* eml;
    const char* subject;
    const char* senderName;
    // A single plain part keeps its final line break. In a multipart message the break before a
    // boundary belongs to the boundary, hence "Texto plano" with no CRLF after it.
    const char* body;
    friend void PrintTo(const MailCase& c, std::ostream* out) { *out << c.what; }
};

// Some literals are split after a \x escape because the escape swallows every hex digit that
// follows: "\xB1ana" would take the first "a" into the number. In the unlabelled case the byte
// 0x85 tells the charsets apart, being an ellipsis in windows-1252 and a control character in
// ISO-8859-1. The UCS-4 body decodes to 00 00 00 41 7F FF FF FF, that is "A" and one value beyond
// Unicode, whose six converted bytes become six replacement characters.
const MailCase kCases[] = {
    {"decodes_rfc2047_subject_and_sender_name",
     "From: =?UTF-8?B?Sm9zw6kgTcOhcnF1ZXo=?= <jose@example.es>\r\n"
     "Subject: =?ISO-8859-1?Q?Reuni=F3n_de_ma=F1ana?=\r\n"
     "\r\n"
     "Hola.\r\n",
     "Reuni\xC3\xB3n de ma\xC3\xB1"
     "ana",
     "Jos\xC3\xA9 M\xC3\xA1rquez", "Hola.\r\n"},
    {"sender_without_a_name_is_its_address", "From: ana@example.es\r\nSubject: x\r\n\r\nb\r\n", "x",
     "ana@example.es", "b\r\n"},
    {"quoted_display_name_is_unquoted",
     "From: \"Pe\xC3\xB1"
     "a, Luis\" <luis@example.es>\r\n\r\nb\r\n",
     "",
     "Pe\xC3\xB1"
     "a, Luis",
     "b\r\n"},
    {"missing_headers_leave_fields_empty", "X-Nada: 1\r\n\r\nsolo cuerpo", "", "", "solo cuerpo"},
    {"quoted_printable_latin1_body_is_decoded",
     "Subject: qp\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n"
     "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
     "Env=EDo el presupuesto de la =\r\nobra.\r\n",
     "qp", "", "Env\xC3\xADo el presupuesto de la obra.\r\n"},
    {"base64_utf8_body_is_decoded",
     "Subject: b64\r\nContent-Type: text/plain; charset=utf-8\r\n"
     "Content-Transfer-Encoding: base64\r\n\r\n"
     "wqFIYXN0YSBwcm9udG8hCg==\r\n",
     "b64", "", "\xC2\xA1Hasta pronto!\r\n"},
    {"unlabelled_8bit_body_falls_back_to_windows_1252", "Subject: raw\r\n\r\nCami\xF3n\x85\n",
     "raw", "", "Cami\xC3\xB3n\xE2\x80\xA6\r\n"},
    {"html_only_body_is_turned_into_text",
     "Subject: html\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
     "<html><body><p>Estimado cliente:</p><p>Adjunto&nbsp;el <b>presupuesto</b>.</p>"
     "</body></html>\r\n",
     "html", "", "Estimado cliente:\r\nAdjunto el presupuesto."},
    {"alternative_prefers_the_plain_part",
     "Subject: alt\r\nMIME-Version: 1.0\r\n"
     "Content-Type: multipart/alternative; boundary=\"b1\"\r\n\r\n"
     "--b1\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>HTML</p>\r\n"
     "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nTexto plano\r\n"
     "--b1--\r\n",
     "alt", "", "Texto plano"},
    {"attached_text_is_not_the_body",
     "Subject: adj\r\nMIME-Version: 1.0\r\n"
     "Content-Type: multipart/mixed; boundary=\"b2\"\r\n\r\n"
     "--b2\r\nContent-Type: text/plain; name=\"notas.txt\"\r\n"
     "Content-Disposition: attachment; filename=\"notas.txt\"\r\n\r\nadjunto\r\n"
     "--b2\r\nContent-Type: text/html; charset=iso-8859-1\r\n\r\n<div>Cuerpo en HTML: "
     "ca\xF1\xF3n</div>\r\n"
     "--b2--\r\n",
     "adj", "", "Cuerpo en HTML: ca\xC3\xB1\xC3\xB3n"},
    // 0x7FFFFFFF in UCS-4, which the system's converter writes as six bytes that are not UTF-8.
    {"charset_text_beyond_unicode_becomes_replacement_characters",
     "Subject: ucs\r\nContent-Type: text/plain; charset=ucs-4\r\n"
     "Content-Transfer-Encoding: base64\r\n\r\nAAAAQX////8=\r\n",
     "ucs", "", "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"bare_line_feeds_become_crlf", "Subject: lf\n\nuno\ndos\n", "lf", "", "uno\r\ndos\r\n"},
};

class MailItem : public testing::TestWithParam<MailCase> {};

TEST_P(MailItem, reads_subject_sender_and_body) {
    const MailCase& c = GetParam();
    const auto item = onlyItem("m.eml", c.eml);
    EXPECT_EQ(item.kind, outlook::store::ItemKind::Mail);
    EXPECT_EQ(item.subject, c.subject);
    EXPECT_EQ(item.senderName, c.senderName);
    EXPECT_EQ(item.body, c.body);
    // The size is that of the raw message, headers included and before any decoding. In
    // bare_line_feeds_become_crlf it is 21 bytes, although the body alone grows from 8 bytes to 10
    // on the way.
    EXPECT_EQ(item.size, static_cast<double>(std::string(c.eml).size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, MailItem, testing::ValuesIn(kCases),
                         directory_store_test::CaseName());

}  // namespace
