/*
 * Turns the text of one vCard into properties, and their raw values into UTF-8. Work falls into
 * two stages. readProperties joins physical lines into logical ones and splits each into name,
 * parameters and a raw value that is still encoded. propertyText and propertyComponents then undo
 * the transfer encoding, the backslash escapes and the charset, in that order, led by the
 * parameters stored with the property. The caller passes the version to this second stage because
 * 2.1 escapes differently from 3.0 and 4.0.
 */
#include "directory/vcard_properties.h"

#include <glib.h>

#include <algorithm>

#include "directory/text_decoding.h"
#include "text/ascii_text.h"

namespace outlook::directory {

namespace {

// Index of the first `wanted` outside double quotes, or npos.
std::size_t findUnquoted(std::string_view text, char wanted, std::size_t from = 0) {
    // The quote state starts afresh at `from`, so `from` must lie outside quotes; parseLine keeps
    // to this by resuming just after a semicolon it found unquoted. In TEL;TYPE="a:b":123 the
    // colon between a and b is passed over and the one before 123 is found.
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == wanted) return i;
    }
    return std::string_view::npos;
}

// Looks only in front of the value's colon, so a note that merely mentions the words does not
// count. A match anywhere in that part covers both the bare 2.1 parameter and
// ENCODING=QUOTED-PRINTABLE.
bool isQuotedPrintable(std::string_view line) {
    const std::size_t colon = findUnquoted(line, ':');
    return text::asciiUpper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines to logical ones. A quoted-printable value ending in '=' goes on in the next
// line whatever that line starts with; Outlook breaks long notes that way.
std::vector<std::string> logicalLines(std::string_view card) {
    std::vector<std::string> lines;
    bool softBreak = false;
    std::size_t pos = 0;
    while (pos < card.size()) {
        const std::size_t newline = card.find('\n', pos);
        const std::size_t next = newline == std::string_view::npos ? card.size() : newline + 1;
        std::string_view line = card.substr(pos, next - pos);
        pos = next;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        // Tested before folding: after a soft break a leading space belongs to the value and is
        // kept, while the first character of a folded line is only a marker and is dropped.
        if (softBreak && !lines.empty()) {
            lines.back() += line;
        } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t') &&
                   !lines.empty()) {
            lines.back() += line.substr(1);
        } else if (!line.empty()) {
            lines.emplace_back(line);
        } else {
            continue;
        }
        std::string& last = lines.back();
        // Judged on the joined line, since a continuation has no parameters of its own to look at.
        // Asking for the encoding keeps the '=' padding at the end of a base64 value from being
        // taken for a soft break.
        softBreak = !last.empty() && last.back() == '=' && isQuotedPrintable(last);
        if (softBreak) last.pop_back();
    }
    return lines;
}

std::string unquoted(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '"') out.push_back(c);
    }
    return out;
}

void addParameter(VCardProperty& property, std::string_view parameter) {
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos) {
        // vCard 2.1 writes most parameters bare: TEL;CELL;VOICE, NOTE;QUOTED-PRINTABLE.
        const std::string bare = text::asciiUpper(text::trimmed(parameter));
        // A bare word is a type unless it names one of these two encodings; left among the types,
        // it would make transferDecoded return the value still encoded.
        if (bare == "QUOTED-PRINTABLE" || bare == "BASE64") {
            property.encoding = bare;
        } else if (!bare.empty()) {
            property.types.push_back(bare);
        }
        return;
    }
    const std::string key = text::asciiUpper(text::trimmed(parameter.substr(0, equals)));
    const std::string value = unquoted(text::trimmed(parameter.substr(equals + 1)));
    if (key == "TYPE") {
        std::size_t start = 0;
        while (start <= value.size()) {
            // Without a further comma, min turns npos into the end of the value, and start then
            // becomes size + 1, which ends the loop. The quotes are gone by now, so
            // TYPE="work,voice" yields WORK and VOICE.
            const std::size_t comma = std::min(value.find(',', start), value.size());
            const std::string type = text::asciiUpper(
                text::trimmed(std::string_view(value).substr(start, comma - start)));
            if (!type.empty()) property.types.push_back(type);
            start = comma + 1;
        }
    } else if (key == "ENCODING") {
        property.encoding = text::asciiUpper(value);
    } else if (key == "CHARSET") {
        property.charset = value;
    }
}

// Returns false for a line with no unquoted colon or with an empty name, and readProperties then
// drops it. Only the first such colon splits: NOTE:at 10:30 has the raw value "at 10:30".
bool parseLine(std::string_view line, VCardProperty& property) {
    const std::size_t colon = findUnquoted(line, ':');
    if (colon == std::string_view::npos) return false;
    const std::string_view head = line.substr(0, colon);
    property.rawValue = std::string(line.substr(colon + 1));

    std::size_t semicolon = findUnquoted(head, ';');
    std::string_view name = text::trimmed(head.substr(0, semicolon));
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name.remove_prefix(dot + 1);
    }
    property.name = text::asciiUpper(name);
    // Each round takes what lies between this semicolon and the next unquoted one, or the end of
    // the head. TEL;CELL;VOICE passes CELL, then VOICE.
    while (semicolon != std::string_view::npos) {
        const std::size_t start = semicolon + 1;
        semicolon = findUnquoted(head, ';', start);
        const std::size_t end = semicolon == std::string_view::npos ? head.size() : semicolon;
        addParameter(property, head.substr(start, end - start));
    }
    return !property.name.empty();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Bytes that are not a valid =XX stay as written: Outlook leaves a lone '=' unescaped at times.
std::string decodeQuotedPrintable(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Both digits are checked before they are combined, because hexValue gives -1 for anything
        // else. "=41" becomes "A", while "=4" at the end of the value stays as it is.
        if (value[i] == '=' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 &&
            hexValue(value[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2])));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

// The result is still in the property's charset with its escapes in place. An encoding not tested
// for here leaves the raw value unchanged.
std::string transferDecoded(const VCardProperty& property) {
    if (property.encoding == "QUOTED-PRINTABLE") return decodeQuotedPrintable(property.rawValue);
    if (property.encoding == "BASE64" || property.encoding == "B") {
        const std::string text(property.rawValue);
        gsize length = 0;
        guchar* decoded = g_base64_decode(text.c_str(), &length);
        // Built with the explicit length, since decoded bytes may include NULs that would cut a C
        // string short. The buffer comes from GLib and has to go back through g_free.
        std::string out(reinterpret_cast<const char*>(decoded), length);
        g_free(decoded);
        return out;
    }
    return property.rawValue;
}

std::string unescaped(std::string_view value, VCardVersion version) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out.push_back(c);
            continue;
        }
        const char escaped = value[i + 1];
        if (version == VCardVersion::V21) {
            // Without a ';' after it the backslash is kept and the next character gets its own
            // turn, so C:\new stays whole in 2.1; the 3.0 rule below would turn its \n into a line
            // break.
            out.push_back(escaped == ';' ? ';' : c);
            if (escaped == ';') ++i;
            continue;
        }
        out.push_back(escaped == 'n' || escaped == 'N' ? '\n' : escaped);
        ++i;
    }
    return out;
}

std::string decodedText(std::string_view bytes, const VCardProperty& property,
                        VCardVersion version) {
    return decodeToUtf8(unescaped(bytes, version), property.charset);
}

}  // namespace

bool VCardProperty::hasType(std::string_view type) const {
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::vector<VCardProperty> readProperties(std::string_view card) {
    std::vector<VCardProperty> properties;
    for (const std::string& line : logicalLines(card)) {
        VCardProperty property;
        if (parseLine(line, property)) properties.push_back(std::move(property));
    }
    return properties;
}

std::string propertyText(const VCardProperty& property, VCardVersion version) {
    return decodedText(transferDecoded(property), property, version);
}

// Splits before unescaping, since afterwards an escaped semicolon would look like a separator.
// Empty components are kept so that positions hold their meaning: Doe;Jane;;Dr. gives four, the
// third empty.
std::vector<std::string> propertyComponents(const VCardProperty& property, VCardVersion version) {
    const std::string bytes = transferDecoded(property);
    std::vector<std::string> components;
    std::size_t start = 0;
    // Runs one step past the last byte so that the final component is added too; an empty value
    // thus gives one empty component.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i + 1 < bytes.size() && bytes[i] == '\\') {
            ++i;
            continue;
        }
        if (i == bytes.size() || bytes[i] == ';') {
            components.push_back(
                decodedText(std::string_view(bytes).substr(start, i - start), property, version));
            start = i + 1;
        }
    }
    return components;
}

}  // namespace outlook::directory
