/*
 * Checks a list of text lines from its smallest edge cases up to sizes where its storage has grown
 * many times. Text goes in through add, setText, appendLines or addStrings and is read back by
 * index, through lines() or joined by text(). One table of splitting cases serves both setText,
 * which replaces the content, and appendLines, which keeps it. The large lists are copied, moved
 * and then grown, to show that the results hold their own lines.
 */
#include "text/text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Adds each element as one line through add, without any splitting, so the expected content of a
// list does not depend on the setText under test.
text::TextList listOf(const Lines& lines) {
    text::TextList list;
    for (const auto& line : lines) list.add(line);
    return list;
}

struct SplitCase {
    const char* name;
    // A view carries its own length, so a case can hold NUL bytes in the middle of its text.
    std::string_view whole;
    Lines lines;
};

using namespace std::string_view_literals;

// A break ends a line and does not separate two: "a\r\n" is one line, and "\r\n\n\r" is CR LF, LF
// and CR, hence three empty lines. A NUL ends the whole text, so "a\r\nb\0c\r\nd" stops after b.
// Those rows need the sv suffix, as a plain literal would be measured up to its first NUL and the
// rest would never reach the list.
const SplitCase kSplitCases[] = {
    {"empty", "", {}},
    {"no break", "abc", {"abc"}},
    {"CR LF", "a\r\nb", {"a", "b"}},
    {"lone CR", "a\rb", {"a", "b"}},
    {"lone LF", "a\nb", {"a", "b"}},
    {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
    {"CR CR is two breaks", "a\r\rb", {"a", "", "b"}},
    {"trailing break", "a\r\n", {"a"}},
    {"two trailing breaks", "a\r\n\r\n", {"a", ""}},
    {"trailing lone CR", "a\r", {"a"}},
    {"NUL mid-line", "a\r\nb\0c\r\nd"sv, {"a", "b"}},
    {"NUL at start", "\0a\r\nb"sv, {}},
    {"only breaks", "\r\n\n\r", {"", "", ""}},
};

TEST(TextList, set_text_splits_at_every_kind_of_break) {
    for (const SplitCase& c : kSplitCases) {
        // The old line must be gone afterwards, which shows that setText replaces what the list
        // held.
        text::TextList list = listOf({"old"});
        list.setText(c.whole);
        EXPECT_EQ(list.lines(), c.lines) << c.name;
    }
}

TEST(TextList, append_lines_splits_the_same_way_and_keeps_what_was_there) {
    for (const SplitCase& c : kSplitCases) {
        text::TextList list = listOf({"old"});
        text::appendLines(list, c.whole);
        Lines expected{"old"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(list.lines(), expected) << c.name;
    }
}

TEST(TextList, text_ends_every_line_with_cr_lf) {
    EXPECT_EQ(text::TextList().text(), "");
    // One empty line differs from no lines: it gives a lone CR LF, where the empty list above
    // gives nothing.
    EXPECT_EQ(listOf({""}).text(), "\r\n");
    EXPECT_EQ(listOf({"a", "", "b"}).text(), "a\r\n\r\nb\r\n");
}

TEST(TextList, text_then_set_text_gives_back_the_same_lines) {
    // The lines hold no CR, LF or NUL, since setText would split or cut there and the round trip
    // would not hold. Two empty lines survive because text() writes "\r\n\r\n" and each break ends
    // one line.
    const Lines cases[] = {
        {}, {"one"}, {"a", "b", "a"}, {"", "middle", ""}, {"", ""}, {"A\xF1o \x80 fin"},
    };
    for (const Lines& lines : cases) {
        text::TextList back;
        back.setText(listOf(lines).text());
        EXPECT_EQ(back.lines(), lines) << testing::PrintToString(lines);
    }
}

TEST(TextList, add_keeps_order_and_duplicates) {
    const text::TextList list = listOf({"b", "a", "b", "b"});
    EXPECT_EQ(list.lines(), (Lines{"b", "a", "b", "b"}));
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list[2], "b");
}

TEST(TextList, add_strings_appends_every_line_of_the_other_list) {
    text::TextList list = listOf({"a", "b"});
    list.addStrings(listOf({"b", "c"}));
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "b", "c"}));

    // Adding an empty list must not add an empty line, so the count stays at 4.
    list.addStrings(text::TextList());
    EXPECT_EQ(list.count(), 4u);
}

TEST(TextList, add_strings_of_itself_doubles_the_list) {
    // Enough lines that the copy has to grow the storage it is reading from.
    text::TextList list;
    for (int i = 0; i < 9; ++i)
        list.add("a line long enough to live outside the string " + std::to_string(i));
    // A separate copy, taken first because the list is both source and target of the next call.
    const Lines before = list.lines();
    list.addStrings(list);
    Lines expected = before;
    expected.insert(expected.end(), before.begin(), before.end());
    EXPECT_EQ(list.lines(), expected);
}

TEST(TextList, every_line_of_millions_reads_back_where_it_was_added_and_in_a_copy_grown_further) {
    // Past the last doubling of the index's blocks and into its third block of the largest size.
    constexpr std::size_t kLines = 1'600'000;
    text::TextList list;
    // Each line spells its own index, so a lookup that lands in the wrong place shows which line
    // it found instead.
    for (std::size_t i = 0; i < kLines; ++i) list.add(std::to_string(i));
    // The copy grows by 1000 lines after it is made; the counts and the loop below check that the
    // original neither grew nor changed.
    text::TextList copy = list;
    for (std::size_t i = kLines; i < kLines + 1000; ++i) copy.add(std::to_string(i));
    ASSERT_EQ(list.count(), kLines);
    ASSERT_EQ(copy.count(), kLines + 1000);
    for (std::size_t i = 0; i < copy.count(); ++i) {
        if (i < kLines) {
            ASSERT_EQ(list[i], std::to_string(i)) << i;
        }
        ASSERT_EQ(copy[i], std::to_string(i)) << i;
    }
}

TEST(TextList, clear_empties_the_list) {
    text::TextList list = listOf({"a", "b"});
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.text(), "");
}

// Lists large enough that the room of their next chunk and index block is being mapped on a
// helper thread: moved, copied over another and moved over another, each keeps its own text and
// grows on from it.
TEST(TextList, a_large_list_moved_or_assigned_over_another_keeps_its_text_and_grows_on) {
    // About 13 MB of text: the chunks of the largest size from the second on are mapped ahead.
    const std::string kPadding(36, '-');
    const auto large = [&](const std::string& tag) {
        text::TextList list;
        for (std::size_t i = 0; i < 300'000; ++i) list.add(tag + std::to_string(i) + kPadding);
        return list;
    };
    // Takes the list by value, so callers can move theirs in, and continues the numbering at
    // 300'000. Old and new lines then follow one formula and can be checked by index alone.
    const auto grownOn = [&](text::TextList list, const std::string& tag) {
        for (std::size_t i = 300'000; i < 300'100; ++i)
            list.add(tag + std::to_string(i) + kPadding);
        return list;
    };
    text::TextList moved(large("a"));
    text::TextList copiedOver = large("b");
    // This copy has to come before moved is itself moved from, in the table of cases below.
    copiedOver = moved;
    text::TextList movedOver = large("c");
    movedOver = large("d");
    // An initializer list hands out const elements, so the vector copies each grown list once
    // more. What the loop checks is therefore a copy of the moved or assigned list.
    const std::vector<std::pair<text::TextList, std::string>> cases = {
        {grownOn(std::move(moved), "a"), "a"},
        {grownOn(std::move(copiedOver), "a"), "a"},
        {grownOn(std::move(movedOver), "d"), "d"},
    };
    for (const auto& [list, tag] : cases) {
        ASSERT_EQ(list.count(), 300'100u) << tag;
        // The first two lines, one from the middle, the last from before the growth, and the first
        // and last added by it.
        for (const std::size_t i : {0UL, 1UL, 150'000UL, 299'999UL, 300'000UL, 300'099UL}) {
            EXPECT_EQ(list[i], tag + std::to_string(i) + kPadding) << tag << ' ' << i;
        }
    }
}

}  // namespace
