/*
 * Walks two texts line by line at one shared offset until a pair differs, then returns the line
 * number with both lines quoted and escaped. Equal texts are ruled out first, which is what
 * guarantees that the walk ends.
 */
#include "golden/first_difference.h"

#include <cstdio>

namespace golden {

namespace {

// The line that starts at `from`, its LF included; empty at the end of the text.
std::string_view lineAt(std::string_view text, std::size_t from) {
    if (from >= text.size()) return {};
    const std::size_t end = text.find('\n', from);
    return text.substr(from,
                       end == std::string_view::npos ? std::string_view::npos : end - from + 1);
}

std::string shown(std::string_view line, bool present) {
    if (!present) return "(end of text)";
    std::string out = "\"";
    for (const char c : line) {
        // Through unsigned char, so F3 prints as \xF3 and not as a sign-extended value.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            // Backslash, x, two digits and the closing null make 5.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out + "\"";
}

}  // namespace

std::optional<Difference> firstDifference(std::string_view expected, std::string_view got) {
    if (expected == got) return std::nullopt;
    std::size_t at = 0;
    for (std::size_t line = 1;; ++line) {
        const std::string_view e = lineAt(expected, at);
        const std::string_view g = lineAt(got, at);
        if (e != g) {
            return Difference{line, shown(e, at < expected.size()), shown(g, at < got.size())};
        }
        at += e.size();
    }
}

std::ostream& operator<<(std::ostream& out, const Difference& difference) {
    return out << "line " << difference.line << "\n  expected: " << difference.expected
               << "\n  got:      " << difference.got;
}

}  // namespace golden
