// Whether bytes are UTF-8 decides how a part without a usable charset is read; the check must
// judge a sequence alike wherever it falls among the ASCII around it.
#include <gtest/gtest.h>

#include <string>

#include "text/charset_text.h"

namespace {

using text::isValidUtf8;

struct Utf8Case {
    const char* what;
    // A std::string and not a pointer, so that the row with a NUL byte keeps its length of one.
    std::string bytes;
    bool valid;
    friend void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.what; }
};

// Several rows sit just past a limit: C1 BF would encode U+007F, which fits in one byte, E0 9F BF
// would encode U+07FF, which fits in two, and F4 90 80 80 would be U+110000. A NUL counts as
// invalid here, although UTF-8 itself allows it.
const Utf8Case kCases[] = {
    {"two_bytes", "\xC3\xB1", true},
    {"three_bytes", "\xE2\x82\xAC", true},
    {"four_bytes", "\xF0\x9F\x98\x80", true},
    {"highest_code_point", "\xF4\x8F\xBF\xBF", true},
    {"overlong_two_bytes", "\xC1\xBF", false},
    {"overlong_three_bytes", "\xE0\x9F\xBF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"past_the_highest_code_point", "\xF4\x90\x80\x80", false},
    {"lone_continuation", "\x80", false},
    {"missing_continuation", "\xE2\x82", false},
    {"five_byte_lead", "\xF8\x88\x80\x80\x80", false},
    {"windows_1252_letter", "\xF1", false},
    {"nul", std::string(1, '\0'), false},
};

class Utf8Validation : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validation, judges_a_sequence_alike_at_every_place) {
    // Starts the sequence at 34 offsets, which covers each alignment within blocks of up to 32
    // bytes, should the check step over ASCII in blocks.
    for (std::size_t before = 0; before <= 33; ++before) {
        const std::string text = std::string(before, 'a') + GetParam().bytes + std::string(17, 'z');
        EXPECT_EQ(isValidUtf8(text), GetParam().valid) << "after " << before;
    }
    // Here the sequence ends with the string, so a cut one such as E2 82 runs out of bytes instead
    // of meeting a z.
    EXPECT_EQ(isValidUtf8(GetParam().bytes), GetParam().valid) << "alone";
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Validation, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
