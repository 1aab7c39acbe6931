// The memo as a list of lines, and its text exactly as it is saved.
#include "vcl/memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace {

// Text goes into a memo through the program's calls or through simulated key presses, and comes
// back as its text, its lines or the bytes of a saved file. The tests compare these views with one
// another: lines added by the program end in CR LF, breaks inside an added line stay as they came,
// and typing adds only what was typed. Large lists then cover adding in stages, with input or an
// exception in between, and saving in parts.
std::string everyByte() {
    std::string bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    }
    return bytes;
}

std::string savedBytes(const vcl::Memo& memo) {
    const testing_support::TempDir folder;
    const auto file = folder.path() / "memo.txt";
    memo.saveToFile(file);
    // Binary mode, since text mode on Windows would turn CR LF into LF and hide the very
    // difference the tests look for.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LinesCase {
    const char* what;
    // One element for each line passed to the memo, which may itself hold breaks.
    std::vector<std::string> added;
    // Expected both from text() and in the saved file, byte for byte.
    std::string text;
    // What lines() gives back: CR LF, lone CR and lone LF all separate lines, so adding the single
    // line "a\r\nb" yields "a" and "b". The final break starts no further, empty line.
    std::vector<std::string> lines;
};

const LinesCase kLines[] = {
    {"nothing", {}, "", {}},
    {"two lines", {"uno", "dos"}, "uno\r\ndos\r\n", {"uno", "dos"}},
    {"an empty line", {""}, "\r\n", {""}},
    {"a line holding CR LF", {"a\r\nb"}, "a\r\nb\r\n", {"a", "b"}},
    {"lone CR and lone LF, kept as they came", {"a\rb\nc"}, "a\rb\nc\r\n", {"a", "b", "c"}},
    {"a field holding CR LF, lone CR and lone LF",
     {"\"a\r\nb\"; \"c\rd\nf\""},
     "\"a\r\nb\"; \"c\rd\nf\"\r\n",
     {"\"a", "b\"; \"c", "d", "f\""}},
    {"every byte of the code page but NUL and the breaks",
     {everyByte()},
     everyByte() + "\r\n",
     {everyByte()}},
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

// Each character as a key press of its own, letters outside ASCII too, which QTest cannot type.
void typeAtEnd(vcl::Memo& memo, const QString& typed) {
    // Without this the letters would go in wherever the caret was left.
    memo.moveCaretToEnd();
    for (const QChar c : typed) {
        // The character travels as the event's text. sendEvent returns only after the memo has
        // handled it, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&memo, &press);
    }
}

}  // namespace

TEST(Memo, program_lines_end_with_cr_lf_the_last_one_included) {
    for (const LinesCase& example : kLines) {
        SCOPED_TRACE(example.what);
        vcl::Memo added;
        added.addLines(listOf(example.added));
        EXPECT_EQ(added.text(), example.text);
        EXPECT_EQ(savedBytes(added), example.text);
        EXPECT_EQ(added.lines(), listOf(example.lines));

        // Adding line by line must give the same text as adding the whole list at once.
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
    EXPECT_EQ(savedBytes(memo), "uno\r\ndos");
    // The typed "dos" has no break yet, so adding "tres" must first end that line and not run on
    // as "dostres".
    memo.addLine("tres");
    EXPECT_EQ(memo.text(), "uno\r\ndos\r\ntres\r\n");
}

TEST(Memo, enter_typed_by_hand_breaks_the_line_with_cr_lf) {
    vcl::Memo memo;
    typeAtEnd(memo, QStringLiteral("uno"));
    QTest::keyClick(&memo, Qt::Key_Return);
    typeAtEnd(memo, QString::fromUtf8("a\u00f1o \u20ac \u5c71"));
    // ñ becomes byte F1 and the euro sign byte 80; U+5C71 has no place in Windows-1252 and becomes
    // "?".
    EXPECT_EQ(memo.text(), "uno\r\na\xF1o \x80 ?");
}

TEST(Memo, the_users_typing_can_be_undone_but_not_what_the_program_added) {
    vcl::Memo memo;
    memo.addLine("uno");
    typeAtEnd(memo, QStringLiteral("dos"));
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.text(), "uno\r\n");
    // Only the added line is left by now, and a second undo must not reach it.
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.text(), "uno\r\n");
}

TEST(Memo, tab_moves_on_to_the_next_control) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* memo = new vcl::Memo;
    auto* next = new QLineEdit;
    layout->addWidget(memo);
    layout->addWidget(next);
    window.show();
    // A widget has the focus only in the active window, so hasFocus() below would otherwise be
    // false.
    QApplication::setActiveWindow(&window);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(memo->text(), "");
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
    // The one line added first plus 100000; the last, at index 100000, thus carries the number
    // 99999.
    ASSERT_EQ(lines.count(), 100001u);
    EXPECT_EQ(lines[100000], "Emisor: remitente 99999");
    EXPECT_EQ(memo.text().size(), std::string("primera\r\n").size() + many.text().size());
}

// The memo is saved a megabyte at a time; a part of plain ASCII goes out as the memo holds it,
// one with letters beyond ASCII converted, and the file must not tell the two apart.
TEST(Memo, a_result_saved_in_parts_with_and_without_letters_beyond_ascii_keeps_every_byte) {
    // The first block is about 1.3 million bytes, more than a megabyte of plain ASCII on its own;
    // the middle block brings the letters to convert, and the last returns to ASCII.
    text::TextList many;
    for (int i = 0; i < 40000; ++i) many.add("Asunto: presupuesto anual " + std::to_string(i));
    for (int i = 0; i < 40000; ++i) many.add("Cami\xf3n \x80 " + std::to_string(i));
    for (int i = 0; i < 40000; ++i) many.add("Emisor: remitente " + std::to_string(i));
    vcl::Memo memo;
    memo.addLines(many);
    EXPECT_EQ(savedBytes(memo), many.text());
}

TEST(Memo, lines_added_while_the_window_takes_input_arrive_whole_and_untouched_by_typing) {
    text::TextList many;
    for (int i = 0; i < 200000; ++i) many.add("Asunto: Presupuesto " + std::to_string(i));
    vcl::Memo memo;
    memo.addLine("primera");
    int waits = 0;
    memo.addLines(many, [&] {
        ++waits;
        typeAtEnd(memo, QStringLiteral("x"));
    });
    // Guards against an empty success: if the callback never ran, no typing was tried during the
    // adding.
    EXPECT_GT(waits, 0);
    EXPECT_EQ(memo.text(), "primera\r\n" + many.text());
    // Typing was ignored during the adding, and must work again after it.
    typeAtEnd(memo, QStringLiteral("fin"));
    EXPECT_EQ(memo.text(), "primera\r\n" + many.text() + "fin");
}

TEST(Memo, a_wait_that_throws_leaves_the_memo_as_it_was_and_writable) {
    text::TextList many;
    for (int i = 0; i < 200000; ++i) many.add("Asunto: Presupuesto " + std::to_string(i));
    vcl::Memo memo;
    memo.addLine("primera");
    EXPECT_THROW(memo.addLines(many, [] { throw std::runtime_error("cerrando"); }),
                 std::runtime_error);
    // None of the new lines may stay behind, even those put in before the exception.
    EXPECT_EQ(memo.text(), "primera\r\n");
    typeAtEnd(memo, QStringLiteral("dos"));
    EXPECT_EQ(memo.text(), "primera\r\ndos");
}
