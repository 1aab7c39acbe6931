/*
 * Runs withCrLf over a table of texts mixing LF, CR and CRLF, and checks that each break comes out
 * as exactly one CRLF.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory/text_decoding.h"
#include "directory_store/store_fixture.h"

namespace {

using outlook::directory::withCrLf;

struct BreakCase {
    const char* what;
    std::string text;
    std::string expected;
    friend void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.what; }
};

// Only a CR directly followed by LF counts as a pair. In "a\r\r\nb" the first CR is a break alone
// and the CRLF the second.
const BreakCase kCases[] = {
    {"empty", "", ""},
    {"no_break", "una linea", "una linea"},
    {"lf", "a\nb\n", "a\r\nb\r\n"},
    {"crlf_stays", "a\r\nb", "a\r\nb"},
    {"lone_cr", "a\rb\r", "a\r\nb\r\n"},
    {"lf_then_cr_is_two_breaks", "a\n\rb", "a\r\n\r\nb"},
    {"cr_cr_lf_is_two_breaks", "a\r\r\nb", "a\r\n\r\nb"},
    {"breaks_alone", "\n\n\r\n", "\r\n\r\n\r\n"},
};

class LineBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, become_crlf) {
    EXPECT_EQ(withCrLf(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreaks, testing::ValuesIn(kCases),
                         directory_store_test::CaseName());

}  // namespace
