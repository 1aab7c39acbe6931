/*
 * Keeps every figure as text, in the order it was added or read, and converts it only when a
 * number is asked for. A child chains add() calls and ends with print(); the parent gives each
 * output line to read() and takes the figures out. There fill() goes through number(), and
 * number() through word(), which returns the first pair of that name.
 */
#include "figure_line.h"

#include <charconv>
#include <cstdio>

namespace bench {

FigureLine::FigureLine(std::string label) : m_label(std::move(label)) {}

FigureLine& FigureLine::add(std::string_view name, double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    m_figures.emplace_back(name, text);
    return *this;
}

FigureLine& FigureLine::add(std::string_view name, std::string_view word) {
    m_figures.emplace_back(name, word);
    return *this;
}

void FigureLine::print() const {
    std::string line = m_label;
    for (const auto& [name, value] : m_figures) line += " " + name + "=" + value;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::optional<FigureLine> FigureLine::read(std::string_view line, std::string_view label) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // The label must end at a space or at the line's end, so "search" does not accept a line
    // starting with "searching".
    if (!line.starts_with(label) || (line.size() > label.size() && line[label.size()] != ' ')) {
        return std::nullopt;
    }
    FigureLine figures{std::string(label)};
    line.remove_prefix(label.size());
    while (!line.empty()) {
        // Drops the one space before a pair; a doubled or trailing space leaves an empty pair,
        // which has no equals sign and rejects the whole line.
        line.remove_prefix(1);
        const std::string_view pair = line.substr(0, line.find(' '));
        line.remove_prefix(pair.size());
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        figures.m_figures.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return figures;
}

std::optional<double> FigureLine::number(std::string_view name) const {
    const auto text = word(name);
    if (!text) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The number must take up the whole text: "12ms" stops at the "m" and gives none.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

std::optional<std::string> FigureLine::word(std::string_view name) const {
    for (const auto& [own, value] : m_figures) {
        if (own == name) return value;
    }
    return std::nullopt;
}

bool FigureLine::fill(std::initializer_list<std::pair<std::string_view, double*>> numbers) const {
    bool all = true;
    for (const auto& [name, into] : numbers) {
        const auto value = number(name);
        if (value) *into = *value;
        all = all && value;
    }
    return all;
}

}  // namespace bench
