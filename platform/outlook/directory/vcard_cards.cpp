/*
 * Walks the file line by line with one card open at most, and records byte ranges without reading
 * the properties inside. A card is pushed when its END, another BEGIN or the end of the file
 * closes it, which keeps the list in file order.
 */
#include "directory/vcard_cards.h"

#include "text/ascii_text.h"

namespace outlook::directory {

namespace {

// BEGIN:VCARD and END:VCARD as exporters write them, also with spaces around the colon.
bool isMarker(std::string_view line, std::string_view keyword) {
    // The line still carries its line break, which trimming the right-hand side takes off before
    // the comparison.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    return text::equalsIgnoringCase(text::trimmed(line.substr(0, colon)), keyword) &&
           text::equalsIgnoringCase(text::trimmed(line.substr(colon + 1)), "VCARD");
}

}  // namespace

std::vector<CardSpan> findCards(std::string_view bytes) {
    std::vector<CardSpan> cards;
    bool open = false;
    bool sawBegin = false;
    CardSpan current;
    std::uint32_t lineNumber = 0;
    // Windows tools put a byte order mark before the first BEGIN.
    std::size_t pos = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (pos < bytes.size()) {
        const std::size_t newline = bytes.find('\n', pos);
        // A last line without a newline ends at the file's end, so pos moves on at every turn and
        // the loop finishes.
        const std::size_t next = newline == std::string_view::npos ? bytes.size() : newline + 1;
        const std::string_view line = bytes.substr(pos, next - pos);
        ++lineNumber;
        if (isMarker(line, "BEGIN")) {
            if (open) {
                // The broken card stops just before the new BEGIN: with BEGIN lines at 0 and 40,
                // the first card has length 40.
                current.length = pos - current.offset;
                current.problem = CardProblem::NoEnd;
                cards.push_back(current);
            }
            // Starting from a fresh span also clears the NoEnd that a broken card before it may
            // have left.
            current = CardSpan{pos, 0, lineNumber, CardProblem::None};
            open = true;
            sawBegin = true;
        } else if (open && isMarker(line, "END")) {
            current.length = next - current.offset;
            cards.push_back(current);
            open = false;
        }
        pos = next;
    }
    if (open) {
        current.length = bytes.size() - current.offset;
        current.problem = CardProblem::NoEnd;
        cards.push_back(current);
    }
    if (!sawBegin && !text::trimmed(bytes).empty()) {
        cards.push_back(CardSpan{0, bytes.size(), 1, CardProblem::NoBegin});
    }
    return cards;
}

}  // namespace outlook::directory
