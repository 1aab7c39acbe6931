/*
 * Checks which code page is used for 8-bit strings when the message code page, the locale and the
 * internet code page are present, absent or in conflict. Each case is written to an item file in
 * memory and read back. The message code page comes first, then the ANSI code page of the locale,
 * then the internet code page, and Windows-1252 when none of them can serve.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "mapi/property_tags.h"
#include "msg/item_file.h"
#include "support/msg/item_file_writer.h"

// An item without PR_MESSAGE_CODEPAGE holds its 8-bit strings in the ANSI code page of its
// locale, whatever charset PR_INTERNET_CPID says the mail was sent in.
namespace {

namespace tags = outlook::mapi::tags;
using msg_test::binary;
using msg_test::int32;
using msg_test::ItemFile;
using msg_test::string8;
using outlook::msg::readItemFile;

// "日本語 Non Unicode タイトル" as a Japanese ANSI program writes it (Shift-JIS).
constexpr const char* kShiftJis =
    "\x93\xFA\x96\x7B\x8C\xEA Non Unicode \x83\x5E\x83\x43\x83\x67\x83\x8B";
// The same text in UTF-8, which is what the reader returns.
constexpr const char* kJapanese = "日本語 Non Unicode タイトル";

struct LocaleCase {
    const char* what;
    std::optional<std::uint32_t> messageCodePage;
    // A Windows locale id, not a code page: 1031 is German and leads to 1252, 1049 is Russian and
    // leads to 1251, 1041 is Japanese and leads to 932.
    std::optional<std::uint32_t> locale;
    std::optional<std::uint32_t> internetCodePage;
    std::string subject;  // as the file keeps it
    std::string expected;
    friend void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.what; }
};

// Writes only the properties the case sets. The subject and the sender's name get the same bytes,
// so that the choice is shown to hold for more than one string.
ItemFile mailWith(const LocaleCase& c) {
    ItemFile file;
    file.properties = {string8(tags::kMessageClass, "IPM.Note"), string8(tags::kSubject, c.subject),
                       string8(tags::kSenderName, c.subject)};
    if (c.messageCodePage)
        file.properties.push_back(int32(tags::kMessageCodePage, *c.messageCodePage));
    if (c.locale) file.properties.push_back(int32(tags::kMessageLocaleId, *c.locale));
    if (c.internetCodePage) {
        file.properties.push_back(int32(tags::kInternetCodePage, *c.internetCodePage));
    }
    return file;
}

class LocaleCodePage : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleCodePage, eight_bit_strings_follow_the_first_code_page_that_can_hold_them) {
    const LocaleCase& c = GetParam();
    const auto record = readItemFile(msg_test::write(mailWith(c)));
    EXPECT_EQ(record.subject, c.expected);
    EXPECT_EQ(record.senderName, c.expected);
}

// Some labels cannot describe 8-bit ANSI text and are replaced or passed over. 50220 is a 7-bit
// encoding, so it stands for its ANSI counterpart 932. Locale 0x0439 has no ANSI code page, so
// 1253 decides. UTF-7 (65000) leaves the choice to the fallback, where F1 is "ñ". US-ASCII (20127)
// is read as 1252, which makes 80 the euro sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleCodePage,
    testing::Values(
        LocaleCase{"german_locale_over_utf8",
                   {},
                   1031,
                   65001,
                   "Subject \xF6\xE4\xFC Subject",
                   "Subject öäü Subject"},
        LocaleCase{
            "russian_locale_over_utf8", {}, 1049, 65001, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        LocaleCase{"japanese_locale_over_iso_2022_jp", {}, 1041, 50220, kShiftJis, kJapanese},
        LocaleCase{"serbian_cyrillic_locale", {}, 0x0C1A, {}, "\xCF\xF0\xE8", "При"},
        LocaleCase{"message_code_page_before_the_locale", 1250, 1031, 65001, "\x9A\xE8", "šč"},
        LocaleCase{"iso_2022_jp_alone_is_the_japanese_ansi_code_page",
                   {},
                   {},
                   50220,
                   kShiftJis,
                   kJapanese},
        LocaleCase{"unicode_only_locale_gives_way_to_the_internet_code_page",
                   {},
                   0x0439,
                   1253,
                   "\xE1\xE2",
                   "αβ"},
        LocaleCase{"utf7_gives_way_to_the_stores_code_page", {}, {}, 65000, "A\xF1o", "Año"},
        LocaleCase{"us_ascii_reads_as_windows_1252", {}, {}, 20127, "A\xF1o \x80", "Año €"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(LocaleCodePage, an_html_body_in_eight_bits_under_iso_2022_jp_reads_as_shift_jis) {
    // The case's name stays empty because this test is not parameterized and nothing prints it.
    ItemFile file = mailWith(LocaleCase{"", {}, 1041, 50220, kShiftJis, kJapanese});
    file.properties.push_back(
        binary(tags::kBodyHtml, std::string("<html><body><p>") + kShiftJis + "</p></body></html>"));
    // The item has no plain body, so the text has to come from the HTML, with the tags gone and
    // the bytes read as Shift-JIS.
    EXPECT_EQ(readItemFile(msg_test::write(file)).body, kJapanese);
}

}  // namespace
