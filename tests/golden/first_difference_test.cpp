// How the golden runner reports a text that is not its reference: the first line that differs.
#include "golden/first_difference.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

struct DifferenceCase {
    const char* name;
    std::string expected;
    std::string got;
    std::string report;  // empty: no difference

    friend void PrintTo(const DifferenceCase& c, std::ostream* out) { *out << c.name; }
};

class FirstDifference : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(FirstDifference, names_the_line_and_shows_both_sides_escaped) {
    const DifferenceCase& c = GetParam();
    const auto difference = golden::firstDifference(c.expected, c.got);
    std::ostringstream report;
    // Left empty when there is no difference, so the same comparison serves the row of equal
    // bytes.
    if (difference) report << *difference;
    EXPECT_EQ(report.str(), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstDifference,
    ::testing::Values(
        DifferenceCase{"same_bytes", "uno\r\ndos\r\n", "uno\r\ndos\r\n", ""},
        DifferenceCase{"a_byte_in_a_later_line", "uno\r\nReuni\xF3n\r\n", "uno\r\nReunion\r\n",
                       "line 2\n  expected: \"Reuni\\xF3n\\r\\n\"\n  got:      \"Reunion\\r\\n\""},
        DifferenceCase{"a_missing_carriage_return", "uno\r\n", "uno\n",
                       "line 1\n  expected: \"uno\\r\\n\"\n  got:      \"uno\\n\""},
        DifferenceCase{"a_line_more", "uno\r\n", "uno\r\n\"dos\"\r\n",
                       "line 2\n  expected: (end of text)\n  got:      \"\\\"dos\\\"\\r\\n\""},
        DifferenceCase{"a_text_cut_short", "uno\r\ndos", "uno\r\n",
                       "line 2\n  expected: \"dos\"\n  got:      (end of text)"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
