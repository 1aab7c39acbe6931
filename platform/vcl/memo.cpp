#include "vcl/memo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "vcl/qt_text.h"

namespace vcl {

namespace {

// Appends one line with every CR LF, lone CR and lone LF made the document's own break, the same
// breaks that text::TextList splits at.
void appendLine(std::string& joined, std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\r') {
            if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
            joined += '\n';
        } else {
            joined += c;
        }
    }
    joined += '\n';
}

}  // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    // TMemo's WantTabs is off: Tab moves on to the next control.
    setTabChangesFocus(true);
}

text::TextList Memo::lines() const {
    text::TextList list;
    list.setText(text());
    return list;
}

std::string Memo::text() const {
    // toPlainText() would turn no-break spaces into plain ones and change the bytes saved.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return toText(raw);
}

void Memo::addLine(std::string_view line) {
    std::string joined;
    joined.reserve(line.size() + 1);
    appendLine(joined, line);
    appendTerminatedLines(std::move(joined));
}

void Memo::addLines(const text::TextList& lines) {
    // Inserted in slices of about a megabyte: joined in one go, a search's result would cost
    // two whole copies on the side (its bytes and their UTF-16), 120 MB for 20,000 e-mails,
    // fresh from the system at every search; slices reuse the same memory.
    constexpr std::size_t kSlice = 1 << 20;
    std::string joined;
    for (const auto& line : lines.lines()) {
        appendLine(joined, line);
        if (joined.size() >= kSlice) {
            appendTerminatedLines(joined);
            joined.clear();
        }
    }
    if (!joined.empty()) appendTerminatedLines(joined);
}

void Memo::clearAll() {
    clear();
}

void Memo::appendTerminatedLines(std::string joined) {
    QTextDocument* doc = document();
    // A last line typed without Enter is closed first, or the new line would run on from it.
    if (!doc->isEmpty() && !doc->lastBlock().text().isEmpty()) joined.insert(joined.begin(), '\n');
    // Program output is not the user's typing: keeping it undoable would cost a copy of every
    // result in the undo stack.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(toQString(joined));
    doc->setUndoRedoEnabled(true);
}

}  // namespace vcl
