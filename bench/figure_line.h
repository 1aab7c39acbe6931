#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The one way a benchmark's child hands its figures to the parent: a line on standard output, a
// label and then name=value pairs, as
//   search found=2000 processor=1.234567890 elapsed=2.345678901 ... platform=xcb
// written and read by the same code on both sides.
namespace bench {

class FigureLine {
public:
    explicit FigureLine(std::string label);

    // A number with that many decimals (0 for a count), or a word without spaces.
    FigureLine& add(std::string_view name, double value, int decimals);
    FigureLine& add(std::string_view name, std::string_view word);

    // Writes the line and flushes it, so that the parent reads it even if the child fails later.
    void print() const;

    // The line read back; none when it is not a figure line with that label.
    static std::optional<FigureLine> read(std::string_view line, std::string_view label);

    const std::string& label() const { return m_label; }
    // None when the line has no such figure, or it is not a number.
    std::optional<double> number(std::string_view name) const;
    std::optional<std::string> word(std::string_view name) const;
    // Sets each number from the figure of its name; false, after setting those there are, when
    // one is missing.
    bool fill(std::initializer_list<std::pair<std::string_view, double*>> numbers) const;

private:
    std::string m_label;
    std::vector<std::pair<std::string, std::string>> m_figures;
};

}  // namespace bench
