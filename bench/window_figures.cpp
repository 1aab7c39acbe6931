/*
 * Turns the figures of one command into a labelled line and back again. Writer and reader are tied
 * together only by the figure names, so a name changed in one has to change in the other, or
 * reading gives nothing. A wrong label or a missing figure yields no result at all, not a
 * half-filled one.
 */
#include "window_figures.h"

namespace bench {

FigureLine SearchFigures::line(const std::string& label) const {
    FigureLine figures(label);
    figures.add("found", found, 0)
        .add("processor", processor, 9)
        .add("elapsed", elapsed, 9)
        .add("rest", restMiB, 3)
        .add("peak", peakMiB, 3)
        .add("text", textBytes, 0)
        .add("gap", gapMs, 3)
        .add("at", gapAt, 3)
        .add("platform", platform);
    return figures;
}

std::optional<SearchFigures> SearchFigures::read(const std::string& line,
                                                 const std::string& label) {
    const auto figures = FigureLine::read(line, label);
    if (!figures) return std::nullopt;
    SearchFigures s;
    double found = 0;
    const auto platform = figures->word("platform");
    // The platform is a word, so it is fetched apart from the numbers that fill stores through the
    // pointers.
    if (!platform || !figures->fill({{"found", &found},
                                     {"processor", &s.processor},
                                     {"elapsed", &s.elapsed},
                                     {"rest", &s.restMiB},
                                     {"peak", &s.peakMiB},
                                     {"text", &s.textBytes},
                                     {"gap", &s.gapMs},
                                     {"at", &s.gapAt}})) {
        return std::nullopt;
    }
    // Until here found keeps its -1; the count passes through a local because fill is given
    // doubles.
    s.found = static_cast<int>(found);
    s.platform = *platform;
    return s;
}

FigureLine ExportFigures::line() const {
    FigureLine figures("result");
    // A search's label comes from its caller; this one is fixed, and read below must ask for the
    // same word.
    figures.add("contacts", static_cast<double>(contacts), 0)
        .add("lines", static_cast<double>(lines), 0)
        .add("processor", processor, 9)
        .add("rest", restMiB, 3)
        .add("peak", peakMiB, 3)
        .add("text", textBytes, 0)
        .add("discovery", discovery, 6);
    return figures;
}

std::optional<ExportFigures> ExportFigures::read(const std::string& line) {
    const auto figures = FigureLine::read(line, "result");
    if (!figures) return std::nullopt;
    ExportFigures e;
    double contacts = 0;
    double lines = 0;
    if (!figures->fill({{"contacts", &contacts},
                        {"lines", &lines},
                        {"processor", &e.processor},
                        {"rest", &e.restMiB},
                        {"peak", &e.peakMiB},
                        {"text", &e.textBytes},
                        {"discovery", &e.discovery}})) {
        return std::nullopt;
    }
    // Both counts are narrowed only once all seven figures are in.
    e.contacts = static_cast<std::size_t>(contacts);
    e.lines = static_cast<std::size_t>(lines);
    return e;
}

}  // namespace bench
