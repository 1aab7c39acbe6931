/*
 * Checks how a byte count is turned into the size text, at the values where rounding, unit or
 * digit grouping changes.
 */
#include "tamano_ocupado.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
    double bytes;
    char separador;
    std::string shown;

    // The bytes and the separator, which tell one case from another: "1048575_bytes_dot".
    std::string name() const {
        // The separator is part of the name because 1048575 appears with both, and GoogleTest
        // requires unique names.
        return std::to_string(static_cast<long long>(bytes)) + "_bytes_" +
               (separador == '.' ? "dot" : "comma");
    }
    friend void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name(); }
};

class TamanoOcupadoTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TamanoOcupadoTest, kilobytes_below_a_mebibyte_then_megabytes_rounded_and_grouped) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(tamanoOcupado(c.bytes, c.separador), c.shown) << c.bytes;
}

// The unit follows from the bytes before rounding: 1048575 is under 1048576, so it stays in KB
// though it rounds to 1,024. 2560 is 2.5 KB and gives 3. Below 512 the rounded zero is shown as no
// digit.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TamanoOcupadoTest,
    ::testing::Values(SizeCase{0, ',', " KB"}, SizeCase{511, ',', " KB"},
                      SizeCase{512, ',', "1 KB"},  // a half rounds away from zero
                      SizeCase{2560, ',', "3 KB"}, SizeCase{1048575, ',', "1,024 KB"},
                      SizeCase{1048575, '.', "1.024 KB"}, SizeCase{1048576, ',', "1 MB"},
                      SizeCase{1572864, ',', "2 MB"}, SizeCase{2000000, '.', "2 MB"},
                      SizeCase{1048576.0 * 1234.5, ',', "1,235 MB"},
                      SizeCase{1048576.0 * 1234567, '.', "1.234.567 MB"}),
    [](const auto& param) { return param.param.name(); });

}  // namespace
