#include "mapi/rtf_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "mapi/code_page_text.h"
#include "text/code_page.h"

namespace outlook::mapi {

namespace {

// Destinations whose text is never body text, even without the "\*" that marks newer ones.
constexpr std::array<std::string_view, 29> kIgnoredDestinations = {
    "fonttbl",      "colortbl",
    "stylesheet",   "info",
    "pict",         "object",
    "header",       "headerl",
    "headerr",      "headerf",
    "footer",       "footerl",
    "footerr",      "footerf",
    "listtable",    "listoverridetable",
    "revtbl",       "rsidtbl",
    "generator",    "xmlnstbl",
    "themedata",    "colorschememapping",
    "latentstyles", "datastore",
    "fldinst",      "filetbl",
    "pntext",       "pgdsctbl",
    "mmathPr",
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The code page of a font's \fcharsetN (Windows' character set numbers); nothing for the default
// and symbol sets, whose text is in the document's own code page.
std::optional<std::uint32_t> codePageOfCharset(int charset) {
    constexpr std::array<std::pair<int, std::uint32_t>, 18> kCharsets = {{
        {0, 1252},
        {77, 10000},
        {128, 932},
        {129, 949},
        {130, 1361},
        {134, 936},
        {136, 950},
        {161, 1253},
        {162, 1254},
        {163, 1258},
        {177, 1255},
        {178, 1256},
        {186, 1257},
        {204, 1251},
        {222, 874},
        {238, 1250},
        {254, 437},
        {255, 850},
    }};
    for (const auto& [set, codePage] : kCharsets) {
        if (set == charset) return codePage;
    }
    return std::nullopt;
}

bool isIgnoredDestination(std::string_view word) {
    for (const auto d : kIgnoredDestinations) {
        if (d == word) return true;
    }
    return false;
}

struct GroupState {
    bool skip = false;        // a destination whose text is dropped
    bool htmlRtf = false;     // the RTF-only rendering of encapsulated HTML or text
    bool htmlTag = false;     // a {\*\htmltag} group: original HTML markup
    bool fontTable = false;   // inside {\fonttbl}, where \fN names the font being defined
    int font = -1;            // \fN: the font of the text, -1 for the document's default
    int unicodeFallback = 1;  // \ucN: characters that follow \uN for readers without Unicode
};

class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : m_rtf(rtf) {}
    RtfText read();

private:
    void readControl();
    void controlWord(std::string_view word, std::optional<int> parameter);
    void controlSymbol(char symbol);
    void openGroup();
    void closeGroup();
    void byte(unsigned char b);
    void codePoint(char32_t cp);
    void appendText(std::string_view utf8);
    void flushBytes();
    bool emitting() const;
    std::uint32_t textCodePage() const;

    std::string_view m_rtf;
    std::size_t m_pos = 0;
    std::vector<GroupState> m_groups{GroupState{}};
    bool m_groupJustOpened = false;
    bool m_starred = false;  // the group opened with "\*"
    int m_fallbackLeft = 0;
    char16_t m_highSurrogate = 0;
    std::uint32_t m_codePage = kWindows1252;
    std::map<int, std::uint32_t> m_fontCodePages;
    int m_definingFont = -1;
    int m_defaultFont = -1;
    RtfText::Origin m_origin = RtfText::Origin::Rtf;
    std::string m_pendingBytes;
    std::string m_out;
};

RtfText RtfReader::read() {
    while (m_pos < m_rtf.size()) {
        const char c = m_rtf[m_pos++];
        if (c == '{') {
            openGroup();
        } else if (c == '}') {
            closeGroup();
        } else if (c == '\\') {
            readControl();
        } else if (c == '\r' || c == '\n' || c == '\0') {
            // Line breaks in RTF source are not text; NULs pad the end of some bodies.
        } else {
            m_groupJustOpened = false;
            byte(static_cast<unsigned char>(c));
        }
    }
    flushBytes();
    return RtfText{m_origin, std::move(m_out)};
}

void RtfReader::readControl() {
    if (m_pos >= m_rtf.size()) return;
    if (!isLetter(m_rtf[m_pos])) {
        const char symbol = m_rtf[m_pos++];
        controlSymbol(symbol);
        // "{\*\word": the destination word after the star still opens the group.
        if (symbol != '*') m_groupJustOpened = false;
        return;
    }
    const std::size_t start = m_pos;
    while (m_pos < m_rtf.size() && isLetter(m_rtf[m_pos])) ++m_pos;
    const std::string_view word = m_rtf.substr(start, m_pos - start);
    const bool negative = m_pos < m_rtf.size() && m_rtf[m_pos] == '-';
    if (negative) ++m_pos;
    long value = 0;
    bool digits = false;
    while (m_pos < m_rtf.size() && isDigit(m_rtf[m_pos])) {
        if (value < 10'000'000) value = value * 10 + (m_rtf[m_pos] - '0');
        digits = true;
        ++m_pos;
    }
    // A space ends a control word and belongs to it.
    if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ') ++m_pos;
    std::optional<int> parameter;
    if (digits) parameter = static_cast<int>(negative ? -value : value);
    controlWord(word, parameter);
    m_groupJustOpened = false;
}

void RtfReader::openGroup() {
    flushBytes();
    m_groups.push_back(m_groups.back());
    m_groupJustOpened = true;
    m_starred = false;
}

void RtfReader::closeGroup() {
    flushBytes();
    // The outermost group stays, so that stray braces cannot empty the stack.
    if (m_groups.size() > 1) m_groups.pop_back();
    m_groupJustOpened = false;
    m_starred = false;
}

void RtfReader::controlSymbol(char symbol) {
    switch (symbol) {
        case '\'': {
            if (m_pos + 2 > m_rtf.size()) return;
            const auto hex = [](char h) -> int {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            const int hi = hex(m_rtf[m_pos]);
            const int lo = hex(m_rtf[m_pos + 1]);
            if (hi < 0 || lo < 0) return;
            m_pos += 2;
            byte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '*':
            if (m_groupJustOpened) m_starred = true;
            return;
        case '\\':
        case '{':
        case '}':
            byte(static_cast<unsigned char>(symbol));
            return;
        case '~':
            codePoint(0xA0);
            return;
        case '_':
            codePoint(0x2011);
            return;
        case '\r':
        case '\n':
            controlWord("par", std::nullopt);
            return;
        default:
            return;  // \- (optional hyphen), \| and the rest have no text
    }
}

void RtfReader::controlWord(std::string_view word, std::optional<int> parameter) {
    flushBytes();
    GroupState& state = m_groups.back();
    const bool firstInGroup = m_groupJustOpened;
    if (firstInGroup && m_starred) {
        m_starred = false;
        if (word == "htmltag" && m_origin == RtfText::Origin::Html) {
            state.htmlTag = true;
            state.skip = false;
        } else {
            // An optional destination this reader does not know, \*\mhtmltag among them: the
            // \htmltag beside it holds the same markup.
            state.skip = true;
        }
        return;
    }
    if (firstInGroup && isIgnoredDestination(word)) {
        state.skip = true;
        state.fontTable = word == "fonttbl";
        return;
    }
    if (word == "bin") {
        // Binary data of the given length follows; it is never text.
        const auto length = static_cast<std::size_t>(parameter.value_or(0) > 0 ? *parameter : 0);
        m_pos = std::min(m_rtf.size(), m_pos + length);
    } else if (word == "ansicpg" && parameter && *parameter > 0) {
        m_codePage = static_cast<std::uint32_t>(*parameter);
    } else if (word == "f" && parameter) {
        (state.fontTable ? m_definingFont : state.font) = *parameter;
    } else if (word == "plain") {
        state.font = -1;
    } else if (word == "deff" && parameter) {
        m_defaultFont = *parameter;
    } else if (state.fontTable && word == "fcharset" && parameter) {
        if (const auto codePage = codePageOfCharset(*parameter))
            m_fontCodePages[m_definingFont] = *codePage;
    } else if (state.fontTable && word == "cpg" && parameter && *parameter > 0) {
        m_fontCodePages[m_definingFont] = static_cast<std::uint32_t>(*parameter);
    } else if (word == "fromhtml") {
        m_origin = RtfText::Origin::Html;
    } else if (word == "fromtext") {
        m_origin = RtfText::Origin::PlainText;
    } else if (word == "htmlrtf") {
        state.htmlRtf = parameter.value_or(1) != 0;
    } else if (word == "uc") {
        state.unicodeFallback = std::max(0, parameter.value_or(1));
    } else if (word == "u" && parameter) {
        codePoint(static_cast<char32_t>(*parameter < 0 ? *parameter + 65536 : *parameter));
        m_fallbackLeft = state.unicodeFallback;
    } else if (word == "par" || word == "line" || word == "row" || word == "sect" ||
               word == "page") {
        appendText("\r\n");
    } else if (word == "tab" || word == "cell") {
        appendText("\t");
    } else if (word == "emdash") {
        codePoint(0x2014);
    } else if (word == "endash") {
        codePoint(0x2013);
    } else if (word == "bullet") {
        codePoint(0x2022);
    } else if (word == "lquote") {
        codePoint(0x2018);
    } else if (word == "rquote") {
        codePoint(0x2019);
    } else if (word == "ldblquote") {
        codePoint(0x201C);
    } else if (word == "rdblquote") {
        codePoint(0x201D);
    }
}

bool RtfReader::emitting() const {
    const GroupState& state = m_groups.back();
    if (state.skip) return false;
    if (m_origin == RtfText::Origin::Rtf) return true;
    return state.htmlTag || !state.htmlRtf;
}

void RtfReader::byte(unsigned char b) {
    if (m_fallbackLeft > 0) {
        --m_fallbackLeft;
        return;
    }
    if (emitting()) m_pendingBytes.push_back(static_cast<char>(b));
}

void RtfReader::codePoint(char32_t cp) {
    if (!emitting()) return;
    flushBytes();
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        m_highSurrogate = static_cast<char16_t>(cp);
        return;
    }
    std::u16string wide;
    if (cp >= 0xDC00 && cp <= 0xDFFF && m_highSurrogate != 0) wide.push_back(m_highSurrogate);
    m_highSurrogate = 0;
    wide.push_back(static_cast<char16_t>(cp));
    m_out += text::utf16ToUtf8(wide);
}

void RtfReader::appendText(std::string_view utf8) {
    m_fallbackLeft = 0;
    if (!emitting()) return;
    flushBytes();
    m_out += utf8;
}

// Text runs are in the code page of their font, as [MS-OXRTFEX] asks of a reader of encapsulated
// HTML; the encapsulated markup is in the document's own.
std::uint32_t RtfReader::textCodePage() const {
    const GroupState& state = m_groups.back();
    if (state.htmlTag) return m_codePage;
    const auto found = m_fontCodePages.find(state.font >= 0 ? state.font : m_defaultFont);
    return found == m_fontCodePages.end() ? m_codePage : found->second;
}

void RtfReader::flushBytes() {
    if (m_pendingBytes.empty()) return;
    m_out += codePageToUtf8(m_pendingBytes, textCodePage());
    m_pendingBytes.clear();
}

}  // namespace

RtfText readRtf(std::string_view rtf) {
    return RtfReader(rtf).read();
}

}  // namespace outlook::mapi
