/*
 * Turns bytes in a Windows code page or a named charset into UTF-8. codePageToUtf8 chooses by
 * number and charsetToUtf8 by name; the common encodings are handled apart and the rest go through
 * iconv, where a bad sequence becomes U+FFFD and the conversion goes on. When iconv does not know
 * the encoding, the call by number falls back to Windows-1252, while the call by name returns
 * nothing and leaves the choice to the caller.
 */
#include "pst/code_page_text.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>

#include "text/code_page.h"

namespace outlook::pst {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong
            // forms, and 0xF5 upwards would pass U+10FFFF.
            return false;
        }
        // A sequence cut off by the end is invalid; this also keeps the loop below within the
        // bytes.
        if (i + len > bytes.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    return text::utf16ToUtf8(text::fromCodePage(bytes));
}

// Converts with iconv; nothing when iconv does not know the charset.
std::optional<std::string> iconvToUtf8(std::string_view bytes, const std::string& charset) {
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::string chunk(4096, '\0');
    // iconv asks for a non-const pointer but only reads the input.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Kept before looking at the result, because iconv may have converted good text before it
        // stopped on an error.
        out.append(chunk.data(), chunk.size() - outLeft);
        if (result != static_cast<std::size_t>(-1)) break;
        // The chunk is full. iconv has already advanced in and inLeft, so the next turn resumes
        // there with the chunk free again.
        if (errno == E2BIG) continue;
        // An invalid or cut-off sequence: mark it and go on after its first byte.
        out += kReplacementUtf8;
        ++in;
        --inLeft;
        // Returns the converter to its initial state, so that a shift state from before the bad
        // byte does not carry over; ISO-2022-JP, for one, is back in ASCII.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    // glibc writes what UCS-4 and its own UTF-8 decoder let through past U+10FFFF as the old
    // five- and six-byte forms, which are not UTF-8; those become U+FFFD like any bad sequence.
    if (!isValidUtf8(out)) return text::utf16ToUtf8(text::utf8ToUtf16(out));
    return out;
}

std::string iconvNameOf(std::uint32_t codePage) {
    // These numbers are 28590 plus the ISO 8859 part, so 28592 gives ISO-8859-2. codePageToUtf8
    // handles 28591 itself.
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
    // UTF-16BE belongs here because its bytes can all be below 0x80: 00 41 is one letter, not two
    // ASCII characters.
    return codePage == 1201 || codePage == 65000 || (codePage >= 50220 && codePage <= 50222) ||
           codePage == 52936;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string utf16LeToUtf8(std::string_view bytes) {
    std::u16string wide;
    wide.reserve(bytes.size() / 2);
    // The low byte comes first, so AC 20 gives 0x20AC. The bound leaves out a lone last byte when
    // the length is odd.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return text::utf16ToUtf8(wide);
}

std::string codePageToUtf8(std::string_view bytes, std::uint32_t codePage) {
    switch (codePage) {
        // US-ASCII and Latin-1 labels on Windows text mean Windows-1252, its superset.
        case 1252:
        case 20127:
        case 28591:
            return windows1252ToUtf8(bytes);
        case 65001:
            // The text must be valid as a whole to be kept as UTF-8; a single bad sequence sends
            // all of it through Windows-1252.
            return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
        case 1200:
            return utf16LeToUtf8(bytes);
        default:
            break;
    }
    // Pure ASCII, empty text included, is already UTF-8, so it skips iconv and does not depend on
    // iconv knowing the code page.
    if (!isStatefulOrWide(codePage) &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
        return std::string(bytes);
    }
    if (auto converted = iconvToUtf8(bytes, iconvNameOf(codePage))) return *converted;
    return windows1252ToUtf8(bytes);
}

std::optional<std::string> charsetToUtf8(std::string_view bytes, std::string_view charset) {
    const std::string name = lowerAscii(charset);
    if (name == "windows-1252" || name == "iso-8859-1" || name == "us-ascii" || name == "ascii" ||
        name == "latin1" || name == "cp1252") {
        return codePageToUtf8(bytes, 1252);
    }
    if (name == "utf-8" || name == "utf8") return codePageToUtf8(bytes, 65001);
    // A bare utf-16 label is taken as little-endian.
    if (name == "utf-16" || name == "utf-16le") return utf16LeToUtf8(bytes);
    return iconvToUtf8(bytes, name);
}

}  // namespace outlook::pst
