/*
 * Turns stored bytes into UTF-8, given either a numeric code page or a charset name. Windows-1252,
 * UTF-8 and UTF-16LE go to dedicated decoders, and other pages are translated to an iconv name for
 * the general converter. Charset names for those three encodings are routed to the same decoders,
 * so a label and its number give the same text. The functions share no state and can be called in
 * any order.
 */
#include "mapi/code_page_text.h"

#include <algorithm>

#include "store/little_endian.h"
#include "text/ascii_text.h"
#include "text/charset_text.h"
#include "text/code_page.h"

namespace outlook::mapi {

namespace {

// The ISO range is computed: 28592 - 28590 gives "ISO-8859-2". It starts at 28592 because
// codePageToUtf8 handles 28591 before asking for a name. Numbers without a case get a "CP" prefix,
// so 932 becomes "CP932", with no check that the converter knows it.
std::string iconvNameOf(std::uint32_t codePage) {
    if (codePage >= 28592 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    switch (codePage) {
        case 1201:
            return "UTF-16BE";
        case 10000:
            return "MACINTOSH";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        case 20932:
        case 51932:
            return "EUC-JP";
        case 28603:
            return "ISO-8859-13";
        case 28605:
            return "ISO-8859-15";
        case 50220:
        case 50221:
        case 50222:
            return "ISO-2022-JP";
        case 51949:
            return "EUC-KR";
        case 54936:
            return "GB18030";
        case 65000:
            return "UTF-7";
        default:
            return "CP" + std::to_string(codePage);
    }
}

// Code pages whose escapes are themselves ASCII, so that ASCII bytes are not yet ASCII text.
bool isStatefulOrWide(std::uint32_t codePage) {
    return codePage == 1201 || codePage == 65000 || (codePage >= 50220 && codePage <= 50222) ||
           codePage == 52936;
}

}  // namespace

std::optional<std::uint32_t> eightBitCodePage(std::uint32_t codePage) {
    switch (codePage) {
        case 50220:
        case 50221:
        case 50222:
            return 932;
        case 50225:
            return 949;
        case 50227:
        case 52936:
            return 936;
        case 50229:
            return 950;
        case 20127:
            return kWindows1252;
        case 1200:
        case 1201:
        case 12000:
        case 12001:
        case 65000:
            return std::nullopt;
        default:
            // Unlisted numbers come back unchanged, even ones that are no code page at all.
            return codePage;
    }
}

std::string utf16LeToUtf8(std::string_view bytes) {
    return text::utf16LeToUtf8(bytes);
}

std::string codePageToUtf8(std::string_view bytes, std::uint32_t codePage) {
    switch (codePage) {
        // US-ASCII and Latin-1 labels on Windows text mean Windows-1252, its superset.
        case 1252:
        case 20127:
        case 28591:
            return text::windows1252ToUtf8(bytes);
        case 65001:
            return text::isValidUtf8(bytes, true) ? std::string(bytes)
                                                  : text::windows1252ToUtf8(bytes);
        case 1200:
            return utf16LeToUtf8(bytes);
        default:
            break;
    }
    // Text with no byte above 0x7F skips the converter. Empty input does too, since all_of holds
    // for an empty range.
    if (!isStatefulOrWide(codePage) &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
        return std::string(bytes);
    }
    if (auto converted = text::convertToUtf8(bytes, iconvNameOf(codePage), text::BadBytes::Replace))
        return *converted;
    return text::windows1252ToUtf8(bytes);
}

std::optional<std::string> charsetToUtf8(std::string_view bytes, std::string_view charset) {
    const std::string name = text::asciiLower(charset);
    if (name == "windows-1252" || name == "iso-8859-1" || name == "us-ascii" || name == "ascii" ||
        name == "latin1" || name == "cp1252") {
        return codePageToUtf8(bytes, 1252);
    }
    if (name == "utf-8" || name == "utf8") return codePageToUtf8(bytes, 65001);
    // Plain "utf-16" is taken as little-endian; no byte-order mark is looked for here.
    if (name == "utf-16" || name == "utf-16le") return utf16LeToUtf8(bytes);
    // Unlike codePageToUtf8, this has no Windows-1252 fallback, so the caller must handle an empty
    // result.
    return text::convertToUtf8(bytes, name, text::BadBytes::Replace);
}

}  // namespace outlook::mapi
