/*
 * Runs RTF documents through readRtf and compares both the text it gives and the origin it
 * reports: plain RTF, or HTML or plain text encapsulated in RTF. Each row of the table becomes a
 * test of its own, named after the row's description. The expected text is UTF-8 whatever code
 * page, font or escape the document used.
 */
#include "mapi/rtf_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace {

using outlook::mapi::readRtf;
using outlook::mapi::RtfText;
using Origin = RtfText::Origin;

struct RtfCase {
    const char* name;
    // Ends at the first NUL, so a row cannot hold binary data with zero bytes.
    const char* rtf;
    Origin origin;
    const char* text;
    // GoogleTest finds this by argument-dependent lookup and prints the description instead of the
    // bytes of the struct.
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
    {"text runs in the code page of their font",
     R"({\rtf1\ansi\ansicpg1252\fromhtml1 \deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;})"
     R"({\f1\fswiss\fcharset204 Arial CYR;}{\f2\fnil\fcharset2 Symbol;}}{\*\htmltag64})"
     R"({\*\htmltag148 <p title="\'e9">}{\f1 \'cf\'f0\'e8}\'e9{\f2 \'e9}{\*\htmltag156 </p>}})",
     Origin::Html, "<p title=\"\xC3\xA9\">\xD0\x9F\xD1\x80\xD0\xB8\xC3\xA9\xC3\xA9</p>"},
    {"encapsulated plain text",
     R"({\rtf1\ansi\ansicpg1252\fromtext \deff0{\fonttbl{\f0\fswiss Courier;}})"
     R"(\htmlrtf {\f0\htmlrtf0 First line\par)"
     "\r\n"
     R"(Second\htmlrtf }\htmlrtf0 })",
     Origin::PlainText, "First line\r\nSecond"},
    {"unbalanced braces give what text there is", R"(}}{\rtf1 {text)", Origin::Rtf, "text"},
};

class RtfTextTest : public testing::TestWithParam<RtfCase> {};

TEST_P(RtfTextTest, gives_the_text_or_the_encapsulated_original) {
    const RtfText result = readRtf(GetParam().rtf);
    EXPECT_EQ(result.origin, GetParam().origin);
    EXPECT_EQ(result.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RtfCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores in test
                             // names, and they must be unique, so two descriptions must not differ
                             // in punctuation alone.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values other than EOF, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
