/*
 * Turns each folder of golden cases into a GoldenCase: the stores and steps listed in its case
 * file, plus the names of the reference files beside it. A bad case file does not throw; the first
 * thing wrong is kept in the case's problem, and later checks leave it alone. Steps keep the order
 * of their lines, while references and cases are sorted by name.
 */
#include "golden/golden_case.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace golden {

namespace {

namespace fs = std::filesystem;

// Returns a view into the argument, so it is valid only as long as that buffer.
std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// "control text": the text is all after the first space, its own spaces kept, since a search
// for " Vacaciones" is not one for "Vacaciones".
Step typed(std::string_view value) {
    // Without a space the whole value names the control and the text stays empty.
    const std::size_t space = value.find(' ');
    Step step{Step::Kind::Type, std::string(value.substr(0, space)), ""};
    if (space != std::string_view::npos) step.text = value.substr(space + 1);
    return step;
}

// Reads case.txt; the first thing wrong with it becomes the case's problem.
void readSteps(GoldenCase& c) {
    std::ifstream in(c.folder / kCaseFile, std::ios::binary);
    if (!in) {
        c.problem = std::string("no ") + kCaseFile;
        return;
    }
    std::string raw;
    // Counts blank and comment lines too, so the number in a problem matches the file in an
    // editor.
    for (int number = 1; std::getline(in, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t colon = line.find(':');
        const std::string_view key = line.substr(0, colon);
        if (colon == std::string_view::npos) {
            c.problem = kCaseFile + (":" + std::to_string(number)) + ": no \"key:\"";
            return;
        }
        // The typed text keeps its trailing spaces; everything else is trimmed.
        std::string_view value = line.substr(colon + 1);
        if (key == "type") {
            // Taken again from raw, since line has already lost its trailing spaces. One space
            // after the colon is dropped as a separator; further ones count.
            value = std::string_view(raw).substr(raw.find(':') + 1);
            if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        } else {
            value = trimmed(value);
        }
        if (key == "checked" && c.checked.empty()) {
            c.checked = value;
        } else if (key == "store") {
            // Relative to the case folder. weakly_canonical accepts a path that does not exist,
            // which lets the check at the end report it by name.
            c.stores.push_back(fs::weakly_canonical(c.folder / value));
        } else if (key == "click") {
            c.steps.push_back({Step::Kind::Click, std::string(value), ""});
        } else if (key == "check") {
            c.steps.push_back({Step::Kind::Check, std::string(value), ""});
        } else if (key == "uncheck") {
            c.steps.push_back({Step::Kind::Uncheck, std::string(value), ""});
        } else if (key == "type") {
            c.steps.push_back(typed(value));
        } else {
            c.problem = kCaseFile + (":" + std::to_string(number)) + ": unknown key \"" +
                        std::string(key) + "\"";
            return;
        }
    }
    if (c.checked.empty()) {
        c.problem = "no \"checked:\" line saying how the references were checked by hand";
    } else if (c.stores.empty()) {
        c.problem = "no \"store:\" line";
    } else if (c.steps.empty()) {
        c.problem = "no steps";
    }
    for (const fs::path& store : c.stores) {
        if (c.problem.empty() && !fs::exists(store)) c.problem = "no store " + store.string();
    }
}

}  // namespace

GoldenCase readCase(const fs::path& folder) {
    GoldenCase c;
    c.name = folder.filename().string();
    // Put in the same form as the stores, so a store kept inside the folder compares equal to its
    // directory entry and is not taken for a reference.
    c.folder = fs::weakly_canonical(folder);
    readSteps(c);
    for (const auto& entry : fs::directory_iterator(c.folder)) {
        const std::string name = entry.path().filename().string();
        const bool isStore =
            std::find(c.stores.begin(), c.stores.end(), entry.path()) != c.stores.end();
        if (entry.is_regular_file() && name != kCaseFile && !name.starts_with('.') && !isStore) {
            c.references.push_back(name);
        }
    }
    // Directory order is unspecified, so sorting keeps the list the same between runs.
    std::sort(c.references.begin(), c.references.end());
    if (c.problem.empty() && c.references.empty()) c.problem = "no reference file";
    return c;
}

std::vector<GoldenCase> readCases(const fs::path& cases) {
    std::vector<GoldenCase> all;
    std::error_code error;
    // The error overload yields an empty range when the folder cannot be opened, so a missing
    // folder gives no cases.
    for (const auto& entry : fs::directory_iterator(cases, error)) {
        if (entry.is_directory()) all.push_back(readCase(entry.path()));
    }
    std::sort(all.begin(), all.end(),
              [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
    return all;
}

}  // namespace golden
