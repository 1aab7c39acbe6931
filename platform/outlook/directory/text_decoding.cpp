#include "directory/text_decoding.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/code_page.h"

namespace outlook::directory {

namespace {

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string fromWindows1252(std::string_view bytes) {
    return text::utf16ToUtf8(text::fromCodePage(bytes));
}

std::string unlabelled(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    return fromWindows1252(bytes);
}

std::string canonicalName(std::string_view charset) {
    std::string name;
    for (const char c : charset) {
        if (c == '"' || c == '\'' || c == ' ' || c == '\t') continue;
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return name;
}

bool isWindows1252Label(std::string_view name) {
    static constexpr std::string_view kLabels[] = {
        "windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
        "iso_8859-1",   "latin1", "latin-1",  "l1",         "cp819",
    };
    return std::find(std::begin(kLabels), std::end(kLabels), name) != std::end(kLabels);
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    // As g_utf8_validate with a length: no overlong forms, surrogates or values past U+10FFFF,
    // and no NUL. Written out because bodies are validated whole and are mostly ASCII, which
    // goes here eight bytes at a time, several times faster than GLib's byte at a time.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        if (i + 8 <= n) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, sizeof word);
            const bool hasZero = ((word - 0x0101010101010101) & ~word & 0x8080808080808080) != 0;
            if ((word & 0x8080808080808080) == 0 && !hasZero) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = p[i];
        if (lead == 0) return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (length > n - i) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string decodeToUtf8(std::string_view bytes, std::string_view charset) {
    if (isAscii(bytes)) return std::string(bytes);
    const std::string name = canonicalName(charset);
    if (name.empty() || name == "us-ascii" || name == "ascii") return unlabelled(bytes);
    if (name == "utf-8" || name == "utf8") {
        // Honour the label: broken sequences become U+FFFD rather than a guess.
        if (isValidUtf8(bytes)) return std::string(bytes);
        return text::utf16ToUtf8(text::utf8ToUtf16(bytes));
    }
    if (isWindows1252Label(name)) return fromWindows1252(bytes);

    gsize written = 0;
    GError* error = nullptr;
    gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8",
                                 name.c_str(), nullptr, &written, &error);
    if (converted == nullptr) {
        g_clear_error(&error);
        return unlabelled(bytes);
    }
    std::string out(converted, written);
    g_free(converted);
    // glibc's iconv lets values past U+10FFFF through UCS-4 and its own UTF-8 decoder, written
    // in the old five- and six-byte forms, which are not UTF-8: those bytes become U+FFFD.
    if (!isValidUtf8(out)) return text::utf16ToUtf8(text::utf8ToUtf16(out));
    return out;
}

std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    // Whole lines at a time, found with memchr: bodies are mostly text between breaks.
    const auto next = [text](char c, std::size_t from) {
        return std::min(text.find(c, from), text.size());
    };
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(cr, lf);
        out.append(text, i, end - i);
        if (end == text.size()) break;
        out += "\r\n";
        i = end + (end == cr && end + 1 == lf ? 2 : 1);
        if (cr < i) cr = next('\r', i);
        if (lf < i) lf = next('\n', i);
    }
    return out;
}

std::string pathForDisplay(const std::filesystem::path& path) {
    return unlabelled(path.native());
}

}  // namespace outlook::directory
