#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace golden {

// What a case does to the window, in the window's own terms: a control of
// UnidadMenuPrincipal.ui by its name, and for Type the text typed into it (UTF-8, as the case
// file holds it).
struct Step {
    enum class Kind { Click, Check, Uncheck, Type };
    Kind kind = Kind::Click;
    std::string control;
    std::string text;
};

// A folder of cases/ (see README.md): the stores the profile lists, the steps, and the files
// beside case.txt that are not stores, which are the references.
struct GoldenCase {
    std::string name;
    std::filesystem::path folder;
    // How the references were checked by hand.
    std::string checked;
    // Absolute, the default store first.
    std::vector<std::filesystem::path> stores;
    std::vector<Step> steps;
    std::vector<std::string> references;
    // Why the case cannot be run, when its folder is not as a case should be; the case then
    // fails with it.
    std::string problem;

    friend void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }
};

inline constexpr const char* kCaseFile = "case.txt";

GoldenCase readCase(const std::filesystem::path& folder);
// Every folder below `cases`, sorted by name.
std::vector<GoldenCase> readCases(const std::filesystem::path& cases);

}  // namespace golden
