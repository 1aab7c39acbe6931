/*
 * Tests readRtf, which turns an RTF body into UTF-8 text, or gives back the HTML or plain text
 * that was encapsulated in it, and reports which of these it found. Small handwritten documents
 * cover one rule of the format each, with the exact result expected. Messages from sample files
 * then go through the same function: the fixture walks libpff's folders to one message and returns
 * its RTF with the plain-text body stored beside it. The two texts are compared without regard to
 * whitespace, or, for a message that began as HTML, by a few known lines.
 */
#include "pst/messaging/rtf_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include "libpff/libpff_handles.h"
#include "libpff/libpff_properties.h"
#include "pst/messaging/item_properties.h"
#include "pst_store/sample_pst.h"
#include "store/html_to_text.h"

namespace {

using outlook::pst::readRtf;
using outlook::pst::RtfText;
using Origin = RtfText::Origin;

struct RtfCase {
    const char* name;
    const char* rtf;
    // Html is expected where the header has \fromhtml1, PlainText where it has \fromtext, and Rtf
    // otherwise.
    Origin origin;
    const char* text;
    friend void PrintTo(const RtfCase& c, std::ostream* out) { *out << c.name; }
};

const RtfCase kCases[] = {
    {"control words and tables removed",
     R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0\green0\blue0;})"
     R"({\*\generator Riched20;}\pard\f0\fs20 Hello {\b bold} world\par Second\tab line\par})",
     Origin::Rtf, "Hello bold world\r\nSecond\tline\r\n"},
    {"hex escapes in the document's code page",
     R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", Origin::Rtf,
     "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
    {"double-byte hex escapes", R"({\rtf1\ansi\ansicpg932 \'93\'fa\'96\'7b})", Origin::Rtf,
     "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"unicode escapes skip their fallback",
     R"({\rtf1\ansi\uc1 caf\u233?\u8364\'80{\uc2\u8212--}!})", Origin::Rtf,
     "caf\xC3\xA9\xE2\x82\xAC\xE2\x80\x94!"},
    {"surrogate pair", R"({\rtf1\ansi \u-10179?\u-8704?})", Origin::Rtf, "\xF0\x9F\x98\x80"},
    {"escaped braces and backslash", R"({\rtf1 a\{b\}c\\d})", Origin::Rtf, "a{b}c\\d"},
    {"optional destinations and pictures dropped",
     R"({\rtf1 x{\*\unknowndest hidden}{\pict\wmetafile8 0a0b0c}y{\*\bkmkstart b}z})", Origin::Rtf,
     "xyz"},
    {"binary data skipped", "{\\rtf1 a\\bin3 {}\\b}", Origin::Rtf, "ab"},
    {"encapsulated html",
     R"({\rtf1\ansi\ansicpg1252\fromhtml1 \deff0{\fonttbl{\f0\fswiss Arial;}})"
     R"({\*\htmltag19 <html>}{\*\htmltag34 <head>}{\*\htmltag41 </head>}{\*\htmltag50 <body>})"
     R"(\htmlrtf {\b\htmlrtf0{\*\htmltag84 <b>}Caf\'e9\htmlrtf }\htmlrtf0 {\*\htmltag92 </b>})"
     R"({\*\htmltag64 <br>}\htmlrtf \par \htmlrtf0 {\*\mhtmltag84 <img src="a.gif">}{\*\htmltag84 <img src="cid:a">})"
     R"(&lt;ok&gt;{\*\htmltag58 </body>}{\*\htmltag27 </html>}})",
     Origin::Html,
     "<html><head></head><body><b>Caf\xC3\xA9</b><br><img src=\"cid:a\">&lt;ok&gt;</body></html>"},
    {"encapsulated plain text",
     R"({\rtf1\ansi\ansicpg1252\fromtext \deff0{\fonttbl{\f0\fswiss Courier;}})"
     R"(\htmlrtf {\f0\htmlrtf0 First line\par)"
     "\r\n"
     R"(Second\htmlrtf }\htmlrtf0 })",
     Origin::PlainText, "First line\r\nSecond"},
    {"unbalanced braces give what text there is", R"(}}{\rtf1 {text)", Origin::Rtf, "text"},
};

class RtfTextTest : public testing::TestWithParam<RtfCase> {};

TEST_P(RtfTextTest, GivesTheTextOrTheEncapsulatedOriginal) {
    const RtfText result = readRtf(GetParam().rtf);
    EXPECT_EQ(result.origin, GetParam().origin);
    EXPECT_EQ(result.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RtfCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "double-byte hex escapes" becomes
                             // double_byte_hex_escapes. Names must still differ after the
                             // replacement.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // The cast matters for non-ASCII characters: isalnum is undefined
                                 // for negative values other than EOF.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The RTF bodies of real messages, inflated by libpff, against the plain-text bodies Outlook
// wrote beside them.
struct SampleRtfCase {
    const char* file;
    std::vector<int> folderPath;  // sub folder indices from the file's root folder
    // Index within the last folder of the path: {0, 1} with message 0 is the first message in sub
    // folder 1 of the root's sub folder 0.
    int message;
    friend void PrintTo(const SampleRtfCase& c, std::ostream* out) { *out << c.file; }
};

// Turns each run of spaces, tabs and line breaks into one space and drops it at both ends, so "
// a\r\n\tb " becomes "a b". Line breaks and indentation may then differ between two bodies while
// the words must match.
std::string collapsedWhitespace(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // The empty check drops leading whitespace; the other keeps a run down to its first space.
        if (space && (out.empty() || out.back() == ' ')) continue;
        out.push_back(space ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

class SampleRtfTest : public pst_testing::SamplePstTest,
                      public testing::WithParamInterface<SampleRtfCase> {
protected:
    // The inflated RTF and the plain-text body of one message.
    std::pair<std::string, std::string> bodiesOf(const SampleRtfCase& c) {
        using namespace outlook::pst;
        // Declared before the items, so it is destroyed after them and they never outlive their
        // file.
        PffFile file;
        PffError error;
        EXPECT_TRUE(file.open(pst_testing::samplePst(c.file).string(), error)) << error.text();
        PffItem folder;
        libpff_file_get_root_folder(file.get(), folder.out(), nullptr);
        for (const int index : c.folderPath) {
            PffItem sub;
            libpff_folder_get_sub_folder(folder.get(), index, sub.out(), nullptr);
            // The sub folder is fetched while its parent is still held, and only then takes the
            // parent's place. An empty path leaves the root folder.
            folder = std::move(sub);
        }
        PffItem message;
        // libpff returns 1 on success; 0 means that the value is not there and -1 is an error.
        EXPECT_EQ(libpff_folder_get_sub_message(folder.get(), c.message, message.out(), nullptr),
                  1);
        // The size has to be asked for first, because libpff copies into a buffer the caller
        // provides.
        std::size_t size = 0;
        EXPECT_EQ(libpff_message_get_rtf_body_size(message.get(), &size, nullptr), 1);
        std::string rtf(size, '\0');
        libpff_message_get_rtf_body(message.get(), reinterpret_cast<std::uint8_t*>(rtf.data()),
                                    size, nullptr);
        ItemProperties properties(outlook::pst::libpffProperties(message.get(), 1 << 24));
        // A message without a plain-text body gives an empty string, which fails the comparison
        // unless the RTF holds no text either.
        return {rtf, properties.text(0x1000).value_or("")};
    }
};

TEST_P(SampleRtfTest, RtfTextMatchesThePlainTextBody) {
    const auto [rtf, plain] = bodiesOf(GetParam());
    const RtfText result = readRtf(rtf);
    // Without this check a body taken for encapsulated HTML would show up only as a confusing
    // difference in the text.
    EXPECT_EQ(result.origin, Origin::Rtf);
    EXPECT_EQ(collapsedWhitespace(result.text), collapsedWhitespace(plain));
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, SampleRtfTest,
                         testing::Values(SampleRtfCase{"edrm-sample.pst", {0, 1}, 0},  // RichEdit
                                         SampleRtfCase{
                                             "dist-list.pst", {1, 4}, 0}),  // Word, with themes
                         [](const testing::TestParamInfo<SampleRtfCase>& param) {
                             return pst_testing::testName(param.param.file);
                         });

// A plain test on the parameterized fixture: it has no parameter, so GetParam must not be called
// and the message is passed to bodiesOf directly.
TEST_F(SampleRtfTest, HtmlKeptInRtfComesBackAsHtml) {
    // libpff reads the file without asking for its password; the store is what asks.
    const auto [rtf, plain] = bodiesOf(SampleRtfCase{"high-encryption.pst", {1, 0}, 10});
    const RtfText result = readRtf(rtf);
    // Stops here on another origin, as the HTML checks below would then say nothing useful.
    ASSERT_EQ(result.origin, Origin::Html);
    // The 22 characters include the space after PUBLIC.
    EXPECT_EQ(result.text.substr(0, 22), "<!DOCTYPE HTML PUBLIC ");
    const std::string text = outlook::store::htmlToText(result.text);
    // Each line is looked for in both bodies: finding it in the plain one shows that the expected
    // message was read. Whitespace is not collapsed here, so htmlToText must keep each line
    // unbroken.
    for (const char* line : {"One Window to Your World of Information",
                             "Here are some of the new features in Outlook 2000:"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
        EXPECT_NE(plain.find(line), std::string::npos) << line;
    }
}

}  // namespace
