/*
 * Checks that a list of 8-bit lines is turned into UTF-8 slices that, joined in the order
 * received, equal a plain conversion done line by line. The same list is run with several numbers
 * of helpers, and the size computed separately by utf8SizeOfLines must match too. The other tests
 * set the stop flag from inside the callback and pass an empty list.
 */
#include "text/utf8_slices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "text/code_page.h"
#include "text/text_list.h"

namespace {

// Some megabytes of lines with letters beyond ASCII, and one line longer than a slice.
text::TextList mixedLines() {
    text::TextList lines;
    for (int i = 0; i < 200000; ++i) {
        lines.add("Asunto: presupuesto " + std::to_string(i));
        lines.add("Cami\xF3n \x80 \x99 se\xF1or " + std::to_string(i));
        // This single line is 3 << 20 = 3,145,728 bytes before conversion and grows in UTF-8,
        // where a character beyond ASCII takes at least two bytes.
        if (i == 100000) lines.add(std::string(3 << 20, '\xE9'));
        lines.add("");
    }
    return lines;
}

// The reference result: one line after another on the calling thread, each followed by CR LF, the
// last one included.
std::string wholeInUtf8(const text::TextList& lines) {
    std::string whole;
    for (std::size_t i = 0; i < lines.count(); ++i) {
        text::appendCodePageAsUtf8(whole, lines[i]);
        whole += "\r\n";
    }
    return whole;
}

TEST(Utf8Slices, slices_come_in_order_and_make_the_whole_text_its_size_told_with_any_helpers) {
    const text::TextList lines = mixedLines();
    const std::string expected = wholeInUtf8(lines);
    const std::atomic<bool> never = false;
    for (const std::size_t helpers : {0u, 1u, 2u, 3u, 7u}) {
        std::string joined;
        std::size_t slices = 0;
        text::forEachUtf8Slice(
            lines, helpers,
            [&](const std::string& slice) {
                // Joined as received, so a slice that comes early, late or twice changes the
                // result.
                joined += slice;
                ++slices;
            },
            never);
        EXPECT_GT(slices, 10u) << helpers;
        // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of many
        // megabytes.
        EXPECT_TRUE(joined == expected) << helpers << " helpers";
        EXPECT_EQ(text::utf8SizeOfLines(lines, helpers), expected.size()) << helpers;
    }
}

TEST(Utf8Slices, no_slice_is_handed_over_once_stop_is_set_and_the_helpers_end) {
    const text::TextList lines = mixedLines();
    for (const std::size_t helpers : {0u, 3u}) {
        std::atomic<bool> stop = false;
        std::size_t slices = 0;
        text::forEachUtf8Slice(
            lines, helpers,
            [&](const std::string&) {
                // The flag is set while the second slice is being handled, so a third call would
                // mean it was not looked at before the next handover.
                if (++slices == 2) stop = true;
            },
            stop);
        EXPECT_EQ(slices, 2u) << helpers;
    }
}

TEST(Utf8Slices, an_empty_list_hands_nothing_over) {
    const std::atomic<bool> never = false;
    std::size_t slices = 0;
    text::forEachUtf8Slice(
        text::TextList(), 3, [&](const std::string&) { ++slices; }, never);
    EXPECT_EQ(slices, 0u);
}

}  // namespace
