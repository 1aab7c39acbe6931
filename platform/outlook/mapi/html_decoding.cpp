/*
 * Finds the charset of an HTML body and decodes the body to UTF-8. decodeHtml tries its sources in
 * a fixed order and returns at the first usable one; declaredCharset, which scans the markup, is
 * consulted only when neither a byte-order mark nor the internet code page has settled it.
 */
#include "mapi/html_decoding.h"

#include <cctype>

#include "mapi/code_page_text.h"
#include "text/ascii_text.h"
#include "text/code_page.h"

namespace outlook::mapi {

namespace {

// Far enough for any <head> that declares its charset where browsers look for it.
constexpr std::size_t kSniffLength = 4096;

bool isCharsetChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

}  // namespace

std::optional<std::string> declaredCharset(std::string_view html) {
    // Searched in lower case, but the result is cut from html at the same offsets, so the copy
    // must match it byte for byte in length.
    const std::string head = text::asciiLower(html.substr(0, kSniffLength));
    std::size_t meta = head.find("<meta");
    while (meta != std::string::npos) {
        const std::size_t end = head.find('>', meta);
        const std::size_t limit = end == std::string::npos ? head.size() : end;
        // Covers both <meta charset="..."> and a charset inside a content attribute. A hit past
        // this tag's '>' belongs to something later and is ignored.
        const std::size_t at = head.find("charset", meta);
        if (at != std::string::npos && at < limit) {
            std::size_t pos = at + 7;
            while (pos < limit && (head[pos] == ' ' || head[pos] == '\t')) ++pos;
            if (pos < limit && head[pos] == '=') {
                ++pos;
                while (pos < limit && (head[pos] == ' ' || head[pos] == '"' || head[pos] == '\'')) {
                    ++pos;
                }
                const std::size_t start = pos;
                while (pos < limit && isCharsetChar(head[pos])) ++pos;
                if (pos > start) return std::string(html.substr(start, pos - start));
            }
        }
        if (end == std::string::npos) break;
        meta = head.find("<meta", end);
    }
    return std::nullopt;
}

std::string decodeHtml(std::string_view bytes, std::optional<std::uint32_t> internetCodePage,
                       std::uint32_t fallbackCodePage) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return codePageToUtf8(bytes.substr(3), 65001);
    if (bytes.starts_with("\xFF\xFE")) return utf16LeToUtf8(bytes.substr(2));
    // Zero counts as no code page.
    if (internetCodePage && *internetCodePage != 0) {
        // 8-bit bytes under a 7-bit label (ISO-2022-JP) are in the 8-bit code page of its script.
        const auto codePage = text::asciiPrefix(bytes) == bytes.size()
                                  ? internetCodePage
                                  : eightBitCodePage(*internetCodePage);
        // Bytes beyond ASCII labelled 50220 are read as 932; labelled 65000 (UTF-7) they have no
        // 8-bit counterpart, and the <meta> charset is tried next.
        if (codePage) return codePageToUtf8(bytes, *codePage);
    }
    if (const auto charset = declaredCharset(bytes)) {
        // A declared name the converter does not know falls through to the fallback code page.
        if (auto decoded = charsetToUtf8(bytes, *charset)) return *decoded;
    }
    return codePageToUtf8(bytes, fallbackCodePage);
}

}  // namespace outlook::mapi
