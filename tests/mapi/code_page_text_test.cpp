/*
 * Checks how 8-bit, UTF-16 and charset-labelled text becomes UTF-8, and how the character set of
 * an HTML body is chosen, by comparing exact output bytes. The table tests loop over local rows
 * and stream the code page or the HTML into the message, because EXPECT_EQ lets the loop go on
 * after a failure. Non-ASCII text is spelled in hex escapes, so the comparison does not depend on
 * how the source is encoded.
 */
#include "mapi/code_page_text.h"

#include <gtest/gtest.h>

#include "mapi/html_decoding.h"

namespace {

using namespace outlook::mapi;

struct DecodeCase {
    // Built from a plain literal, so a row ends at its first NUL byte; input with NULs needs the
    // sv suffix, as in the UTF-16 test.
    std::string_view bytes;
    std::uint32_t codePage;
    const char* utf8;
};

TEST(CodePageTextTest, eight_bit_text_decodes_in_its_code_page) {
    const DecodeCase cases[] = {
        {"caf\xE9 \x80", 1252, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9", 20127, "caf\xC3\xA9"},  // US-ASCII labels on Windows text
        {"\xCF\xF0\xE8\xE2\xE5\xF2", 1251, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"\x93\xFA\x96\x7B", 932, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"\xB1", 28592, "\xC4\x85"},
        {"\xC3\xA9t\xC3\xA9", 65001, "\xC3\xA9t\xC3\xA9"},
        {"\xE9t\xE9", 65001, "\xC3\xA9t\xC3\xA9"},  // labelled UTF-8, but is not
        {"caf\xE9", 4242, "caf\xC3\xA9"},           // unknown code page
        {"a\x82", 932, "a\xEF\xBF\xBD"},            // cut-off double-byte character
        {"plain", 50220, "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codePageToUtf8(c.bytes, c.codePage), c.utf8) << c.codePage;
    }
}

TEST(CodePageTextTest, utf16_becomes_utf8_and_broken_surrogates_are_replaced) {
    using namespace std::string_view_literals;
    EXPECT_EQ(utf16LeToUtf8("\x36\x65\xF6\x4E\xB1\x7B"sv), "\xE6\x94\xB6\xE4\xBB\xB6\xE7\xAE\xB1");
    // The sv suffix keeps the embedded zero byte. The units are D83D and DE00, so the character is
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    EXPECT_EQ(utf16LeToUtf8("\x3D\xD8\x00\xDE"sv), "\xF0\x9F\x98\x80");
    // The high surrogate D83D is followed by 0078, an ordinary x. Only the surrogate is replaced;
    // the x must survive.
    EXPECT_EQ(utf16LeToUtf8("\x3D\xD8x\x00"sv), "\xEF\xBF\xBDx");
}

TEST(CodePageTextTest, charset_text_beyond_unicode_becomes_replacement_characters) {
    using namespace std::string_view_literals;
    const auto replacements = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "\xEF\xBF\xBD";
        return text;
    };
    // UCS-4 carries values past U+10FFFF, which glibc hands on in forms that are not UTF-8 (of
    // four and six bytes here); as elsewhere, each of their bytes becomes one U+FFFD.
    EXPECT_EQ(charsetToUtf8("\x00\x00\x00\x41\x00\x11\x00\x00\x7F\xFF\xFF\xFF"sv, "ucs-4"),
              "A" + replacements(10));
    // The literal is split because "\x86a" would be read as one hex escape. F6 86 86 86 has the
    // shape of a four-byte sequence but its value is 0x186186, above U+10FFFF.
    EXPECT_EQ(charsetToUtf8("\xF6\x86\x86\x86"
                            "a"sv,
                            "UTF 8"),
              replacements(4) + "a");
}

struct CharsetCase {
    const char* html;
    // nullopt means that no meta tag declares a charset, which is not the same as an empty name.
    std::optional<std::string> charset;
};

TEST(HtmlDecodingTest, finds_the_charset_a_meta_tag_declares) {
    const CharsetCase cases[] = {
        {"<html><head><meta charset=\"koi8-r\"></head>", "koi8-r"},
        {"<META http-equiv=Content-Type content=\"text/html; charset=windows-1250\">",
         "windows-1250"},
        {"<meta name=generator content=x><meta content='text/html;charset=Shift_JIS'>",
         "Shift_JIS"},
        {"<p>charset=utf-8 outside a meta tag</p>", std::nullopt},
        {"<html><body>no declaration</body></html>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(declaredCharset(c.html), c.charset) << c.html;
}

TEST(HtmlDecodingTest, internet_code_page_comes_before_the_meta_tag_and_fallback) {
    const std::string html = "<meta charset=windows-1251><p>\xCF\xE5</p>";
    // The bytes CF E5 tell the choices apart: Windows-1252 reads them as two accented Latin
    // letters, Windows-1251 as two Cyrillic ones. The tag itself stays as it was, even when it is
    // overruled.
    EXPECT_EQ(decodeHtml(html, 1252, 1252), "<meta charset=windows-1251><p>\xC3\x8F\xC3\xA5</p>");
    EXPECT_EQ(decodeHtml(html, std::nullopt, 1252),
              "<meta charset=windows-1251><p>\xD0\x9F\xD0\xB5</p>");
    EXPECT_EQ(decodeHtml("<p>\xCF\xE5</p>", std::nullopt, 1251), "<p>\xD0\x9F\xD0\xB5</p>");
    // A UTF-8 byte order mark wins even over the internet code page, and is not part of the
    // result.
    EXPECT_EQ(decodeHtml("\xEF\xBB\xBF<p>\xC3\xA9</p>", 1251, 1252), "<p>\xC3\xA9</p>");
}

}  // namespace
