/*
 * Brings bytes of known or unknown charset to UTF-8 and evens out line breaks. decodeToUtf8 first
 * settles the labels it handles itself, then asks the general converter, and falls back to the
 * guess in unlabelled() when that refuses. Texts that are already in the wanted form are returned
 * without being rebuilt.
 */
#include "directory/text_decoding.h"

#include <algorithm>
#include <utility>

#include "text/charset_text.h"
#include "text/code_page.h"
#include "text/line_walk.h"

namespace outlook::directory {

namespace {

// The UTF-8 test comes first because Windows-1252 text with accents rarely passes it: a lone E9
// fails and becomes "é", while C3 A9 is kept as the "é" it already is.
std::string unlabelled(std::string bytes) {
    if (text::isValidUtf8(bytes)) return bytes;
    return text::windows1252ToUtf8(bytes);
}

// Lowers ASCII letters by hand, so the locale has no say; "UTF-8" in quotes becomes utf-8.
std::string canonicalName(std::string_view charset) {
    std::string name;
    for (const char c : charset) {
        if (c == '"' || c == '\'' || c == ' ' || c == '\t') continue;
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return name;
}

// Compares exactly, so the name must have been through canonicalName. For an ISO-8859-1 label,
// byte 93 (hex) thus gives a curly quote, not a control character.
bool isWindows1252Label(std::string_view name) {
    static constexpr std::string_view kLabels[] = {
        "windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
        "iso_8859-1",   "latin1", "latin-1",  "l1",         "cp819",
    };
    return std::find(std::begin(kLabels), std::end(kLabels), name) != std::end(kLabels);
}

// Whether every CR is followed by an LF and every LF follows a CR; memchr finds them.
bool breaksAreCrLf(std::string_view text) {
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
         cr = text.find('\r', cr + 1)) {
        if (cr + 1 == text.size() || text[cr + 1] != '\n') return false;
    }
    // The first loop sees nothing wrong in "a\nb", which has no CR; this one finds the bare LF.
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos;
         lf = text.find('\n', lf + 1)) {
        if (lf == 0 || text[lf - 1] != '\r') return false;
    }
    return true;
}

}  // namespace

std::string decodeToUtf8(std::string bytes, std::string_view charset) {
    if (text::asciiPrefix(bytes) == bytes.size()) return bytes;
    const std::string name = canonicalName(charset);
    if (name.empty() || name == "us-ascii" || name == "ascii") return unlabelled(std::move(bytes));
    if (name == "utf-8" || name == "utf8") {
        // Honour the label: broken sequences become U+FFFD rather than a guess.
        if (text::isValidUtf8(bytes)) return bytes;
        return text::utf16ToUtf8(text::utf8ToUtf16(bytes));
    }
    if (isWindows1252Label(name)) return text::windows1252ToUtf8(bytes);

    // Refuse matters here: with bad bytes replaced, the conversion would count as done and the
    // fallback below would not be reached.
    if (auto converted = text::convertToUtf8(bytes, name, text::BadBytes::Refuse)) {
        return std::move(*converted);
    }
    return unlabelled(std::move(bytes));
}

std::string withCrLf(std::string text) {
    if (breaksAreCrLf(text)) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    text::LineWalk lines(text);
    while (const auto line = lines.next()) {
        out += *line;
        // A last line without a break gets none: "a\nb" becomes "a\r\nb".
        if (lines.lineBroke()) out += "\r\n";
    }
    return out;
}

std::string pathForDisplay(const std::filesystem::path& path) {
    return unlabelled(path.native());
}

}  // namespace outlook::directory
