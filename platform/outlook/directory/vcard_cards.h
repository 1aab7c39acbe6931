#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Where the vCards of a .vcf file lie, found once when the store opens so that each card can be
// read again later on its own.
namespace outlook::directory {

enum class CardProblem : std::uint8_t {
    None,
    NoEnd,    // a BEGIN:VCARD not closed by END:VCARD before the next BEGIN or the end of file
    NoBegin,  // a file with content but no BEGIN:VCARD line at all
};

struct CardSpan {
    std::uint64_t offset = 0;  // of the BEGIN:VCARD line
    std::uint64_t length = 0;  // up to and including the line break after END:VCARD
    std::uint32_t line = 1;    // 1-based line number of the BEGIN:VCARD line
    CardProblem problem = CardProblem::None;
};

// The cards of a file in file order. A BEGIN inside an open card ends that card as broken and
// starts a new one, so one damaged card does not swallow the next. Text outside cards is
// ignored; a file of nothing but white space has no cards.
std::vector<CardSpan> findCards(std::string_view bytes);

}  // namespace outlook::directory
