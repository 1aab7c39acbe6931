#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "figure_line.h"

// What a child that drives the real window reports of one command, read by every benchmark
// that runs such a child: the e-mail search benchmark's and the contact export benchmark's
// children are run by the .pst benchmark too.
namespace bench {

// One search through the window's button.
struct SearchFigures {
    int found = -1;
    double processor = 0;
    double elapsed = 0;
    double restMiB = 0;
    double peakMiB = 0;
    // The bytes of the result text handed to the memo.
    double textBytes = 0;
    // The longest time the event loop did not run, and when it began, in seconds after the click.
    double gapMs = 0;
    double gapAt = 0;
    std::string platform;

    FigureLine line(const std::string& label) const;
    // None when the line is not one of these with that label, or lacks a figure.
    static std::optional<SearchFigures> read(const std::string& line, const std::string& label);
};

// Discovery (opening the window) and one contact export.
struct ExportFigures {
    std::size_t contacts = 0;
    // Lines written, the header left out.
    std::size_t lines = 0;
    double processor = 0;
    double restMiB = 0;
    double peakMiB = 0;
    double textBytes = 0;
    double discovery = 0;

    FigureLine line() const;
    static std::optional<ExportFigures> read(const std::string& line);
};

}  // namespace bench
