#include "directory/text_decoding.h"

#include <algorithm>

#include "store/charset_text.h"
#include "text/code_page.h"

namespace outlook::directory {

namespace {

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string unlabelled(std::string_view bytes) {
    if (store::isValidUtf8(bytes)) return std::string(bytes);
    return store::windows1252ToUtf8(bytes);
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

std::string decodeToUtf8(std::string_view bytes, std::string_view charset) {
    if (isAscii(bytes)) return std::string(bytes);
    const std::string name = canonicalName(charset);
    if (name.empty() || name == "us-ascii" || name == "ascii") return unlabelled(bytes);
    if (name == "utf-8" || name == "utf8") {
        // Honour the label: broken sequences become U+FFFD rather than a guess.
        if (store::isValidUtf8(bytes)) return std::string(bytes);
        return text::utf16ToUtf8(text::utf8ToUtf16(bytes));
    }
    if (isWindows1252Label(name)) return store::windows1252ToUtf8(bytes);

    if (auto converted = store::convertToUtf8(bytes, name, store::BadBytes::Refuse)) {
        return *converted;
    }
    return unlabelled(bytes);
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
