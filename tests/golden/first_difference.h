#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace golden {

// Where a text the window wrote first parts from its reference. The lines are as written,
// their line breaks included, with every byte outside printable ASCII escaped (\r, \n, \t,
// \xNN) so that a missing CR or a Windows-1252 byte shows in a terminal of any encoding.
struct Difference {
    // 1-based, counted by LF.
    std::size_t line = 0;
    // Quoted; "(end of text)" when that side has no such line.
    std::string expected;
    std::string got;
};

// None when the two are the same bytes.
std::optional<Difference> firstDifference(std::string_view expected, std::string_view got);

std::ostream& operator<<(std::ostream& out, const Difference& difference);

}  // namespace golden
