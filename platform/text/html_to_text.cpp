#include "text/html_to_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "text/code_page.h"

namespace text {

namespace {

// Names of U+00A0..U+00FF in order; Spanish mail written by Outlook spells its accents this way.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

struct NamedEntity {
    std::string_view name;
    char32_t codePoint;
};

constexpr std::array<NamedEntity, 26> kOtherNames = {{
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},        {"quot", '"'},
    {"apos", '\''},    {"euro", 0x20AC},   {"ndash", 0x2013},  {"mdash", 0x2014},
    {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"bdquo", 0x201E},  {"hellip", 0x2026}, {"bull", 0x2022},
    {"trade", 0x2122}, {"dagger", 0x2020}, {"permil", 0x2030}, {"OElig", 0x0152},
    {"oelig", 0x0153}, {"Scaron", 0x0160}, {"scaron", 0x0161}, {"ensp", 0x2002},
    {"emsp", 0x2003},  {"thinsp", 0x2009},
}};

constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kSoftHyphen = 0xAD;
constexpr char32_t kReplacement = 0xFFFD;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Collects the laid-out lines. A pending space is written only when more text follows on the
// same line, which is how a browser drops white space at line ends.
class LineBuilder {
public:
    void text(std::string_view bytes) {
        if (m_pendingSpace && !m_line.empty()) m_line.push_back(' ');
        m_pendingSpace = false;
        m_line.append(bytes);
    }
    void codePoint(char32_t cp) {
        std::string bytes;
        text::appendUtf8(bytes, cp);
        text(bytes);
    }
    void collapsibleSpace() { m_pendingSpace = true; }
    void hardBreak() {
        m_lines.push_back(std::move(m_line));
        m_line.clear();
        m_pendingSpace = false;
    }
    // Block boundaries: a new line, unless the current one is still empty.
    void softBreak() {
        if (m_line.empty()) {
            m_pendingSpace = false;
        } else {
            hardBreak();
        }
    }
    std::string finish() {
        if (!m_line.empty()) hardBreak();
        while (!m_lines.empty() && m_lines.back().empty()) m_lines.pop_back();
        std::string out;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            if (i > 0) out += "\r\n";
            out += m_lines[i];
        }
        return out;
    }

private:
    std::vector<std::string> m_lines;
    std::string m_line;
    bool m_pendingSpace = false;
};

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    bool markup = true;  // false for comments, doctypes and processing instructions
    std::string_view attributes;
    std::size_t end = 0;  // index just past the tag
};

// Reads the tag at html[pos] == '<'. Returns false when the '<' does not open a tag, in which
// case a browser shows it as text.
bool readTag(std::string_view html, std::size_t pos, Tag& tag) {
    const std::size_t n = html.size();
    std::size_t i = pos + 1;
    if (html.substr(pos, 4) == "<!--") {
        const std::size_t close = html.find("-->", pos + 4);
        tag.markup = false;
        tag.end = close == std::string_view::npos ? n : close + 3;
        return true;
    }
    if (i < n && (html[i] == '!' || html[i] == '?')) {
        const std::size_t close = html.find('>', i);
        tag.markup = false;
        tag.end = close == std::string_view::npos ? n : close + 1;
        return true;
    }
    if (i < n && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    if (i >= n || !isAsciiLetter(html[i])) return false;
    while (i < n && (isAsciiLetter(html[i]) || isAsciiDigit(html[i]))) {
        tag.name.push_back(asciiLower(html[i]));
        ++i;
    }
    // Attributes: only a quoted value may hide a '>'.
    const std::size_t attributesStart = i;
    char previous = 0;
    while (i < n && html[i] != '>') {
        const char c = html[i];
        if ((c == '"' || c == '\'') && previous == '=') {
            const std::size_t close = html.find(c, i + 1);
            i = close == std::string_view::npos ? n : close + 1;
            previous = c;
            continue;
        }
        if (!isSpace(c)) previous = c;
        ++i;
    }
    tag.selfClosing = previous == '/';
    tag.attributes = html.substr(attributesStart, i - attributesStart);
    tag.end = i < n ? i + 1 : n;
    return true;
}

// Decodes the entity at html[pos] == '&'; returns its length, or 0 when it is not one.
std::size_t readEntity(std::string_view html, std::size_t pos, char32_t& cp) {
    constexpr std::size_t kLongestName = 32;
    const std::size_t semicolon = html.find(';', pos + 1);
    if (semicolon == std::string_view::npos || semicolon - pos > kLongestName) return 0;
    const std::string_view name = html.substr(pos + 1, semicolon - pos - 1);
    const std::size_t length = semicolon - pos + 1;
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        std::uint32_t value = 0;
        for (const char c : digits) {
            std::uint32_t digit = 0;
            if (isAsciiDigit(c)) {
                digit = static_cast<std::uint32_t>(c - '0');
            } else if (hex && asciiLower(c) >= 'a' && asciiLower(c) <= 'f') {
                digit = static_cast<std::uint32_t>(asciiLower(c) - 'a' + 10);
            } else {
                return 0;
            }
            value = value * (hex ? 16 : 10) + digit;
            if (value > 0x10FFFF) value = 0x110000;  // saturate: it stays invalid
        }
        const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        cp = valid ? value : kReplacement;
        return length;
    }
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i) {
        if (kLatin1Names[i] == name) {
            cp = static_cast<char32_t>(0xA0 + i);
            return length;
        }
    }
    for (const auto& entity : kOtherNames) {
        if (entity.name == name) {
            cp = entity.codePoint;
            return length;
        }
    }
    return 0;
}

bool isBlock(std::string_view name) {
    static constexpr std::array<std::string_view, 14> kBlocks = {
        "p",  "div", "tr",    "li",         "ul",  "ol", "dl",
        "dt", "dd",  "table", "blockquote", "pre", "hr", "center"};
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return true;
    for (const auto block : kBlocks) {
        if (block == name) return true;
    }
    return false;
}

// Elements whose text is never shown, read up to their own end tag only: those of a browser, and
// the XML data islands (<xml>) that Word writes for its own use, which Outlook does not show.
bool isRawText(std::string_view name) {
    return name == "script" || name == "style" || name == "title" || name == "textarea" ||
           name == "xml";
}

// Word marks text it hides (hidden font, parts of a list) with "mso-hide:all", which Outlook
// honours where it may ignore "display:none".
bool isHiddenByWord(std::string_view attributes) {
    constexpr std::string_view kMark = "mso-hide:all";
    for (std::size_t start = attributes.find_first_of("mM"); start != std::string_view::npos;
         start = attributes.find_first_of("mM", start + 1)) {
        std::size_t matched = 0;
        for (std::size_t i = start; i < attributes.size() && matched < kMark.size(); ++i) {
            if (isSpace(attributes[i])) continue;
            if (asciiLower(attributes[i]) != kMark[matched]) break;
            ++matched;
        }
        if (matched == kMark.size()) return true;
    }
    return false;
}

// Whether the tag name at nameAt is `name` (lower case), in any letter case.
bool isTagNamed(std::string_view html, std::size_t nameAt, std::string_view name) {
    const std::string_view candidate = html.substr(nameAt, name.size());
    if (candidate.size() != name.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (asciiLower(candidate[k]) != name[k]) return false;
    }
    const std::size_t after = nameAt + name.size();
    return after >= html.size() || !(isAsciiLetter(html[after]) || isAsciiDigit(html[after]));
}

// Index of the end tag </name (any case) at or after pos, or the end of the text.
std::size_t findEndTag(std::string_view html, std::size_t pos, std::string_view name) {
    for (std::size_t i = html.find("</", pos); i != std::string_view::npos;
         i = html.find("</", i + 2)) {
        if (isTagNamed(html, i + 2, name)) return i;
    }
    return html.size();
}

// Index of the end tag that closes the element named `name` whose start tag ends at pos, elements
// of the same name inside it counted; npos when it is never closed.
std::size_t findMatchingEndTag(std::string_view html, std::size_t pos, std::string_view name) {
    int depth = 1;
    for (std::size_t i = html.find('<', pos); i != std::string_view::npos;
         i = html.find('<', i + 1)) {
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        if (!isTagNamed(html, i + (closing ? 2 : 1), name)) continue;
        depth += closing ? -1 : 1;
        if (depth == 0) return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::string htmlToText(std::string_view html) {
    LineBuilder out;
    int preDepth = 0;
    bool inHead = false;
    std::vector<std::string> unclosed;  // names of hidden elements found never closed
    std::size_t i = 0;
    const std::size_t n = html.size();
    while (i < n) {
        const char c = html[i];
        if (c == '<') {
            Tag tag;
            if (readTag(html, i, tag)) {
                i = tag.end;
                if (!tag.markup) continue;
                const std::string_view name = tag.name;
                if (name == "head") inHead = !tag.closing;
                if (name == "body") inHead = false;
                if (!tag.closing && !tag.selfClosing && isHiddenByWord(tag.attributes) &&
                    std::find(unclosed.begin(), unclosed.end(), name) == unclosed.end()) {
                    // Shown when never closed, so that a stray mark cannot hide the rest; and
                    // not looked for again, so that many such marks cost one walk each.
                    const std::size_t close = findMatchingEndTag(html, i, name);
                    if (close != std::string_view::npos) {
                        i = close;
                        continue;
                    }
                    unclosed.push_back(tag.name);
                }
                if (name == "br") {
                    out.hardBreak();
                } else if (isBlock(name)) {
                    out.softBreak();
                    if (name == "pre" && !tag.selfClosing) {
                        preDepth = tag.closing ? std::max(0, preDepth - 1) : preDepth + 1;
                        // A newline right after <pre> is not shown.
                        if (!tag.closing && i < n && html[i] == '\r') ++i;
                        if (!tag.closing && i < n && html[i] == '\n') ++i;
                    }
                } else if (tag.closing && (name == "td" || name == "th")) {
                    out.collapsibleSpace();
                } else if (!tag.closing && !tag.selfClosing && isRawText(name)) {
                    i = findEndTag(html, i, name);
                }
                continue;
            }
        }
        if (inHead) {
            ++i;
            continue;
        }
        if (c == '&') {
            char32_t cp = 0;
            if (const std::size_t length = readEntity(html, i, cp)) {
                i += length;
                if (cp == kNoBreakSpace) {
                    out.text(" ");
                } else if (cp != kSoftHyphen) {
                    out.codePoint(cp);
                }
                continue;
            }
        }
        if (html.substr(i, 2) == "\xC2\xA0") {
            out.text(" ");
            i += 2;
            continue;
        }
        if (isSpace(c)) {
            if (preDepth == 0) {
                out.collapsibleSpace();
            } else if (c == '\n') {
                out.hardBreak();
            } else if (c == '\r') {
                if (i + 1 >= n || html[i + 1] != '\n') out.hardBreak();
            } else {
                out.text(std::string_view(&html[i], 1));
            }
            ++i;
            continue;
        }
        out.text(std::string_view(&html[i], 1));
        ++i;
    }
    return out.finish();
}

}  // namespace text
