/*
 * Feeds arbitrary bytes to the text readers and judges what comes back. A result that breaks a
 * promise, mostly that of being UTF-8, is thrown as WrongResult, while the failures a reader
 * declares for damaged input are swallowed where they are expected. Whatever else is thrown leaves
 * the function and reaches the caller. The functions keep nothing between calls, so which path is
 * taken depends on the bytes alone.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "directory/mail_message.h"
#include "directory/text_decoding.h"
#include "directory/vcard_cards.h"
#include "directory/vcard_contact.h"
#include "inputs.h"
#include "mapi/code_page_text.h"
#include "mapi/format_error.h"
#include "mapi/html_decoding.h"
#include "mapi/rtf_text.h"
#include "msg/item_file.h"
#include "text/ascii_text.h"
#include "text/charset_text.h"
#include "text/code_page.h"
#include "text/html_to_text.h"

namespace fuzzing {

namespace {

// UTF-8, where a NUL is a character like any other: a NUL taken over from the input is fine.
bool isValidUtf8(std::string_view text) {
    return text::isValidUtf8(text, true);
}

void expectUtf8(std::string_view text, const char* what) {
    if (!isValidUtf8(text)) throw WrongResult(std::string(what) + " is not UTF-8");
}

// The first field that fails ends the check, and its name goes into the message.
void expectUtf8(const outlook::store::ItemRecord& record) {
    expectUtf8(record.subject, "the subject");
    expectUtf8(record.body, "the body");
    expectUtf8(record.senderName, "the sender");
    expectUtf8(record.fullName, "the full name");
    expectUtf8(record.email1Address, "the address");
    expectUtf8(record.mobileTelephoneNumber, "the mobile number");
    expectUtf8(record.businessTelephoneNumber, "the business number");
    expectUtf8(record.homeTelephoneNumber, "the home number");
    expectUtf8(record.personalHomePage, "the home page");
}

// The code pages the .pst reader meets, some the system lacks, and some that are not code pages.
constexpr std::array<std::uint32_t, 24> kCodePages = {
    1252,  1250,  1251,  1253,  932,   936,   949,   950,   65001, 65000, 1200, 1201,
    20127, 28591, 28592, 28605, 50220, 51932, 54936, 52936, 10000, 20866, 0,    4294967295u,
};

}  // namespace

void readVcardFile(std::string_view bytes) {
    using outlook::directory::CardProblem;
    // Where the previous card ended. Cards must come in file order and may touch but not overlap:
    // after one at offset 0 of length 40, the next may start at 40 but not at 39.
    std::uint64_t end = 0;
    for (const auto& card : outlook::directory::findCards(bytes)) {
        if (card.offset < end || card.length > bytes.size() - card.offset) {
            throw WrongResult("a card lies outside the file or over the one before it");
        }
        end = card.offset + card.length;
        // A card reported with a problem has its place checked, but its contents are not read.
        if (card.problem != CardProblem::None) continue;
        const std::string_view text = bytes.substr(card.offset, card.length);
        // The store reads a card's bytes again when it is fetched and checks that they are
        // still one whole card; an unchanged file must pass that check.
        const auto again = outlook::directory::findCards(text);
        if (again.size() != 1 || again[0].problem != CardProblem::None || again[0].offset != 0) {
            throw WrongResult("a card found in the file is not one card on its own");
        }
        // Nothing is caught here: a card found whole has to be readable, so an exception counts as
        // a fault.
        expectUtf8(outlook::directory::readCardRecord(text));
    }
}

void readMailFile(std::string_view bytes) {
    try {
        expectUtf8(outlook::directory::readMailRecord(bytes, "fuzz.eml"));
    } catch (const outlook::store::StoreError&) {
    }
}

void readItemFile(std::string_view bytes) {
    try {
        expectUtf8(outlook::msg::readItemFile(bytes));
    } catch (const outlook::mapi::FormatError&) {
    }
    // A separate try, so the message class is still read when the whole item has been refused.
    try {
        expectUtf8(outlook::msg::messageClassOf(bytes), "the message class");
    } catch (const outlook::mapi::FormatError&) {
    }
}

void readHtml(std::string_view bytes) {
    const std::string text = text::htmlToText(bytes);
    // The conversion runs on any bytes, but UTF-8 is expected out only when UTF-8 went in.
    if (isValidUtf8(bytes)) expectUtf8(text, "the text of UTF-8 HTML");
}

void readRtf(std::string_view bytes) {
    expectUtf8(outlook::mapi::readRtf(bytes).text, "the text of RTF");
}

void decodeCodePage(std::string_view bytes) {
    if (bytes.size() < 2) return;
    const auto which = static_cast<unsigned char>(bytes[0]);
    // The cast keeps bytes above 127 from becoming a negative index. A second byte of 30 gives 30
    // % 24 = 6, which is code page 949.
    const std::uint32_t codePage =
        kCodePages[static_cast<unsigned char>(bytes[1]) % kCodePages.size()];
    std::string_view data = bytes.substr(2);
    const std::size_t lineEnd = data.find('\n');
    // With "latin1", a line break and "abc", the charset is "latin1" and the text "abc". With no
    // line break the charset is empty and everything is text.
    const std::string_view charset =
        lineEnd == std::string_view::npos ? std::string_view() : data.substr(0, lineEnd);
    const std::string_view afterCharset =
        lineEnd == std::string_view::npos ? data : data.substr(lineEnd + 1);
    switch (which % 9) {
        case 0:
            expectUtf8(outlook::mapi::codePageToUtf8(data, codePage), "a code page's text");
            break;
        case 1:
            expectUtf8(outlook::mapi::utf16LeToUtf8(data), "UTF-16 text");
            break;
        case 2:
            // No text is an accepted answer, since the charset name is arbitrary too.
            if (const auto text = outlook::mapi::charsetToUtf8(afterCharset, charset)) {
                expectUtf8(*text, "a charset's text");
            }
            break;
        case 3:
            // The result is dropped; the call only has to get through the bytes.
            outlook::mapi::declaredCharset(data);
            // The last argument is one of the table's first four pages. In this case the first
            // byte can be 3, 12, 21 or 30, giving 1253, 1252, 1250 and 1251, so each of them is
            // reached.
            expectUtf8(outlook::mapi::decodeHtml(data, codePage, kCodePages[which % 4]),
                       "an HTML body");
            break;
        case 4:
            expectUtf8(outlook::directory::decodeToUtf8(std::string(afterCharset), charset),
                       "a part's text");
            break;
        case 5:
            // The line breaks are converted before the condition is tested, so invalid input goes
            // through the function as well.
            if (const std::string text = outlook::directory::withCrLf(std::string(data));
                isValidUtf8(data)) {
                expectUtf8(text, "UTF-8 with its line breaks");
            }
            break;
        case 6: {
            // Every Windows-1252 byte has a character, so the round trip gives the bytes back.
            if (text::toCodePage(text::fromCodePage(data)) != data) {
                throw WrongResult("Windows-1252 does not survive UTF-16");
            }
            std::string utf8;
            text::appendCodePageAsUtf8(utf8, data);
            // The string started empty, so its size is exactly what was appended.
            if (utf8.size() != text::utf8SizeOfCodePage(data)) {
                throw WrongResult("the UTF-8 size told beforehand is wrong");
            }
            expectUtf8(utf8, "Windows-1252 as UTF-8");
            break;
        }
        case 7: {
            std::string narrow;
            text::appendUtf8AsCodePage(narrow, data);
            // The input may be invalid UTF-8, yet the way through UTF-16 must still end in valid
            // UTF-8. The narrow text above is not checked.
            expectUtf8(text::utf16ToUtf8(text::utf8ToUtf16(data)), "UTF-8 through UTF-16");
            break;
        }
        case 8: {
            std::u16string wide;
            // Pairs are taken low byte first, so 41 00 becomes U+0041, and an odd last byte is
            // left out. Unpaired surrogates can arise, as from 3D D8 alone, and must still come
            // out as UTF-8.
            for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
                wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                                     static_cast<unsigned char>(data[i + 1]) << 8));
            }
            expectUtf8(text::utf16ToUtf8(wide), "UTF-16 as UTF-8");
            text::toCodePage(wide);
            text::asciiUpper(wide);
            break;
        }
    }
}

}  // namespace fuzzing
