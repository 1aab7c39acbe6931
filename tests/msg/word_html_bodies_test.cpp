/*
 * Builds one HTML message per case and sends it through three readers, expecting the same plain
 * text from each. wordHtml puts the case between Word's head and tail; the result is stored as
 * PR_HTML, or wrapped by encapsulatedInRtf and uncompressedRtf as an RTF body, or written as an
 * .eml and opened through a directory store. Each item file carries just one of the two body
 * properties, so neither reader can fall back on the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "directory/directory_store.h"
#include "mapi/property_tags.h"
#include "msg/item_file.h"
#include "support/msg/item_file_writer.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

// HTML as Word writes it, and the text Outlook shows of it, alike whichever way the body comes:
// an item file's PR_HTML, its RTF body encapsulating the HTML, or an .eml's text/html part.
namespace {

namespace tags = outlook::mapi::tags;

// What Word puts before the text of every message: its style sheet inside a comment, and
// conditional comments holding XML that only Office reads.
constexpr const char* kWordHead =
    "<html xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\">\r\n"
    "<head>\r\n<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">\r\n"
    "<meta name=Generator content=\"Microsoft Word 15 (filtered medium)\">\r\n"
    "<style><!--\r\n/* Font Definitions */\r\n@font-face\r\n\t{font-family:Calibri;\r\n"
    "\tpanose-1:2 15 5 2 2 2 4 3 2 4;}\r\n/* Style Definitions */\r\n"
    "p.MsoNormal, li.MsoNormal, div.MsoNormal\r\n\t{margin:0cm;\r\n\tfont-size:11.0pt;\r\n"
    "\tmso-fareast-language:EN-US;}\r\n@page WordSection1\r\n\t{size:612.0pt 792.0pt;}\r\n"
    "div.WordSection1\r\n\t{page:WordSection1;}\r\n--></style><!--[if gte mso 9]><xml>\r\n"
    "<o:shapedefaults v:ext=\"edit\" spidmax=\"1026\" />\r\n</xml><![endif]-->"
    "<!--[if gte mso 9]><xml>\r\n<o:shapelayout v:ext=\"edit\">\r\n"
    "<o:idmap v:ext=\"edit\" data=\"1\" />\r\n</o:shapelayout></xml><![endif]-->\r\n</head>\r\n"
    "<body lang=ES link=\"#0563C1\" vlink=\"#954F72\"><div class=WordSection1>\r\n";
constexpr const char* kWordTail = "\r\n</div>\r\n</body>\r\n</html>\r\n";

struct WordHtmlCase {
    const char* what;
    const char* body;  // between Word's head and tail
    const char* text;  // as Outlook shows it
    friend void PrintTo(const WordHtmlCase& c, std::ostream* out) { *out << c.what; }
};

// The first string of each case becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. In the texts, a hex escape takes in every hex digit that
// follows: "\xADo" ends before the o, but a letter from a to f there would need a split literal.
const WordHtmlCase kCases[] = {
    {"paragraphs_with_word_paragraph_marks",
     "<p class=MsoNormal>Hola Ana,<o:p></o:p></p>\r\n<p class=MsoNormal><o:p>&nbsp;</o:p></p>\r\n"
     "<p class=MsoNormal>Te env\xC3\xADo el informe.<o:p></o:p></p>",
     "Hola Ana,\r\n \r\nTe env\xC3\xADo el informe."},
    {"spans_with_office_styles_keep_their_text",
     "<p class=MsoNormal><span style='font-size:10.0pt;mso-fareast-language:ES'>Saludos,"
     "<o:p></o:p></span></p>",
     "Saludos,"},
    {"text_word_hides_is_not_shown",
     "<p class=MsoNormal>Visible<span style='display:none;mso-hide:all'> oculto <span>del todo"
     "</span></span> y fin<o:p></o:p></p>",
     "Visible y fin"},
    {"an_xml_island_outside_a_comment_is_not_shown",
     "<xml><w:WordDocument><w:View>Normal</w:View><w:Zoom>0</w:Zoom></w:WordDocument></xml>"
     "<p class=MsoNormal>Texto<o:p></o:p></p>",
     "Texto"},
    {"a_style_sheet_in_a_conditional_comment_in_the_body",
     "<!--[if gte mso 9]><style>p.x {color:red;}</style><![endif]-->"
     "<p class=MsoNormal>Despu\xC3\xA9s<o:p></o:p></p>",
     "Despu\xC3\xA9s"},
};

std::string wordHtml(const WordHtmlCase& c) {
    return std::string(kWordHead) + c.body + kWordTail;
}

// The HTML inside RTF as Outlook keeps it: each piece of markup and each break of the source in a
// {\*\htmltag} group, the text between them as RTF text, and RTF's own rendering of a paragraph
// end marked \htmlrtf, for a reader of the HTML to skip.
std::string rtfEscaped(std::string_view text) {
    std::string out;
    const std::u16string wide = text::utf8ToUtf16(text);
    for (const char16_t c : wide) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == '\n') {
            // The line feed alone makes the \par and the carriage return is dropped, so that CRLF
            // gives one break and not two.
            out += "\\par ";
        } else if (c == '\r') {
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
        }
    }
    return out;
}

std::string encapsulatedInRtf(std::string_view html) {
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\fbidis \\deff0{\\fonttbl\r\n"
        "{\\f0\\fswiss\\fcharset0 Arial;}\r\n{\\f1\\fmodern Courier New;}\r\n"
        "{\\f2\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl\\red0\\green0\\blue0;}\r\n"
        "\\uc1\\pard\\plain\\deftab360 \\f0\\fs24 {\\*\\htmltag64}";
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            // A piece of markup runs to the next '>', or to the end of the HTML if there is none.
            // Word's style sheet comment has no '>' before its "-->", so it goes into one group
            // whole, its line breaks as \par.
            const std::size_t stop = end == std::string_view::npos ? html.size() : end + 1;
            const std::string_view tag = html.substr(i, stop - i);
            rtf += "{\\*\\htmltag0 " + rtfEscaped(tag) + "}";
            // The paragraph break for readers of the RTF stands between \htmlrtf and \htmlrtf0,
            // where a reader of the HTML skips it; otherwise each paragraph would end twice.
            if (tag.starts_with("</p")) rtf += "\\htmlrtf \\par\r\n\\htmlrtf0 ";
            i = stop;
        } else if (html[i] == '\r' || html[i] == '\n') {
            rtf += "{\\*\\htmltag0 \\par }\r\n";
            // A CRLF is one break and moves two characters on; a lone CR or LF moves one.
            i += html.compare(i, 2, "\r\n") == 0 ? 2 : 1;
        } else {
            // find_first_of gives npos, the largest size_t, when no tag or break follows, and min
            // turns that into the end. The character at i is neither, so the run is never empty
            // and the loop advances.
            const std::size_t end = std::min(html.find_first_of("<\r\n", i), html.size());
            // Both braces stand in \htmlrtf stretches, so a reader of the HTML gets the text
            // between them and nothing else.
            rtf += "\\htmlrtf {\\htmlrtf0 " + rtfEscaped(html.substr(i, end - i)) +
                   "\\htmlrtf }\\htmlrtf0 ";
            i = end;
        }
    }
    return rtf + "}";
}

// PR_RTF_COMPRESSED in its uncompressed form, which Outlook reads like the compressed one.
std::string uncompressedRtf(std::string_view rtf) {
    std::string value;
    const auto put32 = [&value](std::uint32_t v) {
        // Lowest byte first, whatever the byte order of the machine.
        for (int k = 0; k < 4; ++k) value.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    // The first size leaves out its own four bytes but counts the three fields after it: 100 bytes
    // of RTF give 112 here and 100 in the next field.
    put32(static_cast<std::uint32_t>(rtf.size() + 12));
    put32(static_cast<std::uint32_t>(rtf.size()));
    put32(0x414C454D);  // "MELA"
    // The checksum field, which is zero in the uncompressed form.
    put32(0);
    return value + std::string(rtf);
}

std::string itemFileWith(const msg_test::Property& body) {
    msg_test::ItemFile file;
    file.properties = {msg_test::unicode(tags::kMessageClass, "IPM.Note"),
                       msg_test::unicode(tags::kSubject, "Informe"),
                       msg_test::int32(tags::kInternetCodePage, 65001), body};
    return msg_test::write(file);
}

std::string bodyOfEml(const std::string& html) {
    const testing_support::TempDir dir;
    dir.write("s/Entrada/1.eml",
              "Subject: Informe\r\nFrom: Ana <ana@example.es>\r\nMIME-Version: 1.0\r\n"
              "Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                  html);
    // The returned string is complete before the store and then the temporary directory are
    // destroyed, so nothing refers to the deleted file.
    return outlook::directory::openDirectoryStore(dir.path() / "s")->root().folder(0).item(0).body;
}

class WordHtmlBodies : public testing::TestWithParam<WordHtmlCase> {};

TEST_P(WordHtmlBodies, give_the_text_outlook_shows_from_html_from_rtf_and_from_mail) {
    const std::string html = wordHtml(GetParam());
    const auto fromHtml =
        outlook::msg::readItemFile(itemFileWith(msg_test::binary(tags::kBodyHtml, html)));
    const auto fromRtf = outlook::msg::readItemFile(itemFileWith(
        msg_test::binary(tags::kRtfCompressed, uncompressedRtf(encapsulatedInRtf(html)))));
    // Three EXPECTs with labels, so that one run shows every form of the body that disagrees.
    EXPECT_EQ(fromHtml.body, GetParam().text) << "PR_HTML";
    EXPECT_EQ(fromRtf.body, GetParam().text) << "RTF";
    EXPECT_EQ(bodyOfEml(html), GetParam().text) << ".eml";
}

INSTANTIATE_TEST_SUITE_P(Cases, WordHtmlBodies, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
