// The memo as a list of lines, and its text exactly as it is saved.
#include "vcl/memo.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>

namespace {

struct LinesCase {
    const char* what;
    std::vector<std::string> added;
    std::string text;
    std::vector<std::string> lines;
};

const LinesCase kLines[] = {
    {"nothing", {}, "", {}},
    {"two lines", {"uno", "dos"}, "uno\r\ndos\r\n", {"uno", "dos"}},
    {"an empty line", {""}, "\r\n", {""}},
    {"a line holding CR LF", {"a\r\nb"}, "a\r\nb\r\n", {"a", "b"}},
    {"lone CR and lone LF", {"a\rb\nc"}, "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
    {"Windows-1252 letters and a no-break space",
     {"Espa\xf1"
      "a\xa0\x80"},
     "Espa\xf1"
     "a\xa0\x80\r\n",
     {"Espa\xf1"
      "a\xa0\x80"}},
};

text::TextList listOf(const std::vector<std::string>& lines) {
    text::TextList list;
    for (const auto& line : lines) list.add(line);
    return list;
}

void typeAtEnd(vcl::Memo& memo, const QString& typed) {
    QTextCursor cursor = memo.textCursor();
    cursor.movePosition(QTextCursor::End);
    memo.setTextCursor(cursor);
    QTest::keyClicks(&memo, typed);
}

}  // namespace

TEST(Memo, program_lines_end_with_cr_lf_the_last_one_included) {
    for (const LinesCase& example : kLines) {
        SCOPED_TRACE(example.what);
        vcl::Memo added;
        added.addLines(listOf(example.added));
        EXPECT_EQ(added.text(), example.text);
        EXPECT_EQ(added.lines(), listOf(example.lines));

        vcl::Memo oneByOne;
        for (const auto& line : example.added) oneByOne.addLine(line);
        EXPECT_EQ(oneByOne.text(), example.text);
    }
}

TEST(Memo, a_last_line_typed_by_hand_has_no_line_break_until_the_program_adds_one) {
    vcl::Memo memo;
    memo.addLine("uno");
    typeAtEnd(memo, QStringLiteral("dos"));
    EXPECT_EQ(memo.text(), "uno\r\ndos");
    memo.addLine("tres");
    EXPECT_EQ(memo.text(), "uno\r\ndos\r\ntres\r\n");
}

TEST(Memo, clear_all_empties_it) {
    vcl::Memo memo;
    memo.addLine("uno");
    memo.clearAll();
    EXPECT_EQ(memo.text(), "");
    memo.addLine("dos");
    EXPECT_EQ(memo.text(), "dos\r\n");
}

TEST(Memo, takes_a_hundred_thousand_lines_in_one_go) {
    text::TextList many;
    for (int i = 0; i < 100000; ++i) many.add("Emisor: remitente " + std::to_string(i));
    vcl::Memo memo;
    memo.addLine("primera");
    memo.addLines(many);
    const text::TextList lines = memo.lines();
    ASSERT_EQ(lines.count(), 100001u);
    EXPECT_EQ(lines[100000], "Emisor: remitente 99999");
    EXPECT_EQ(memo.text().size(), std::string("primera\r\n").size() + many.text().size());
}
