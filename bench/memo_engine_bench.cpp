// Which text engine can hold a search result of a real mailbox: the same lines (blocks of about
// 2.3 KB shaped like the search's, 25 lines each) put into a shown, visible text box by each
// candidate, then the box painted at its top and at its end. Each engine runs in a child process
// of its own, so that its memory is its own. Run it under xvfb-run to see the real window's cost.
//
//   memo_engine_bench [blocks]        every engine, 20,000 blocks unless told
#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "child_process.h"
#include "process_usage.h"
#include "text/text_list.h"
#include "vcl/memo.h"

namespace {

using bench::processorSeconds;

// Each block is 2 header lines, 18 body lines and 5 tail lines, 25 in all. The text is Latin-1,
// one byte per accented letter, and each engine below converts it as it needs.
text::TextList resultLines(std::size_t blocks) {
    text::TextList lines;
    for (std::size_t i = 0; i < blocks; ++i) {
        // The literal is cut after \xED because a hex escape takes every hex digit that follows
        // it, and the next letter, a, is one.
        lines.add(
            "Emisor: Mar\xED"
            "a Jos\xE9 Fern\xE1"
            "ndez " +
            std::to_string(i));
        lines.add("Asunto: Revisi\xF3n del presupuesto del trimestre " + std::to_string(i));
        for (int k = 0; k < 18; ++k) {
            lines.add(
                "Buenos d\xED"
                "as, os env\xED"
                "o el resumen de la reuni\xF3"
                "n de ayer con "
                "los puntos acordados y las tareas pendientes.");
        }
        for (const char* tail : {"", "", "****************************************", "", ""})
            lines.add(tail);
    }
    return lines;
}

// The 2 stands for the CR LF of each line, so an empty line still counts 2 bytes. Accented letters
// count once here, though they take two bytes in UTF-8.
std::size_t textBytes(const text::TextList& lines) {
    std::size_t bytes = 0;
    for (const auto& line : lines.lines()) bytes += line.size() + 2;
    return bytes;
}

// What an engine does: take every line, each ended by CR LF.
using Fill = std::function<QWidget*(const text::TextList&)>;

// The box is shown and its events handled before any text arrives, so the filling is paid for in a
// visible window. The caller owns the returned widget.
QWidget* fillPlainText(const text::TextList& lines) {
    auto* edit = new QPlainTextEdit;
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->resize(566, 211);
    edit->show();
    QApplication::processEvents();
    QTextDocument* doc = edit->document();
    // With undo on, the document would also keep a history of every insertion.
    doc->setUndoRedoEnabled(false);
    std::string slice;
    const auto flush = [&] {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromLatin1(slice.data(), static_cast<qsizetype>(slice.size())));
        slice.clear();
    };
    for (const auto& line : lines.lines()) {
        slice += line;
        slice += '\n';
        // Text goes in by slices of about 1 MiB, which bounds the temporary QString; at two bytes
        // a character it takes about 2 MiB.
        if (slice.size() >= (1u << 20)) flush();
    }
    flush();
    return edit;
}

QWidget* fillScintilla(const text::TextList& lines) {
    auto* edit = new QsciScintillaBase;
    // A document without styles spares the style byte that Scintilla otherwise keeps beside each
    // byte of text.
    const long doc = edit->SendScintilla(QsciScintillaBase::SCI_CREATEDOCUMENT, 0,
                                         QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    edit->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0, doc);
    // Creating the document gave this code one reference and attaching it gave the editor another.
    // Releasing ours only after the attachment keeps the document alive, owned by the editor
    // alone.
    edit->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0, doc);
    // The code page and undo collection belong to the document, so they are set once the new one
    // is attached.
    edit->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    edit->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    edit->resize(566, 211);
    edit->show();
    QApplication::processEvents();
    // Reserves a tenth more than the Latin-1 size, for the second UTF-8 byte of accented letters,
    // so that the buffer need not grow by steps during the appends.
    edit->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, textBytes(lines) * 11 / 10);
    std::string slice;
    const auto flush = [&] {
        edit->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, slice.size(), slice.data());
        slice.clear();
    };
    for (const auto& line : lines.lines()) {
        for (const char c : line) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                slice += c;
            } else {
                // Latin-1 codes equal the Unicode ones, so two bytes are enough: 0xED gives 0xC0 |
                // 3 = 0xC3, then 0x80 | 0x2D = 0xAD.
                slice += static_cast<char>(0xC0 | (b >> 6));
                slice += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        slice += "\r\n";
        // Tested only after a whole line, so no slice ends inside a two-byte letter or between CR
        // and LF.
        if (slice.size() >= (1u << 20)) flush();
    }
    flush();
    return edit;
}

QWidget* fillMemo(const text::TextList& lines) {
    auto* memo = new vcl::Memo;
    memo->resize(566, 211);
    memo->show();
    QApplication::processEvents();
    memo->addLines(lines);
    return memo;
}

// Paints the box at its top, then at its end, as a user who opens the result and goes to its
// last line sees it.
void paintTopAndEnd(QWidget* box) {
    box->repaint();
    QApplication::processEvents();
    // A box that is no scroll area stays at its top and is simply painted twice.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box)) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    }
    box->repaint();
    QApplication::processEvents();
}

// Runs in the child process. The lines are built before the resting figures are taken, so the
// source text is not charged to the engine.
int measure(const std::string& engine, std::size_t blocks) {
    int argc = 1;
    char name[] = "memo_engine_bench";
    char* argv[] = {name, nullptr};
    // QApplication keeps references to argc and argv, so both are declared before it and outlive
    // it.
    QApplication app(argc, argv);
    const text::TextList lines = resultLines(blocks);
    const double bytes = static_cast<double>(textBytes(lines)) / (1 << 20);
    // Any name other than the first two selects the memo.
    const Fill fill = engine == "qplaintextedit" ? Fill(fillPlainText)
                      : engine == "scintilla"    ? Fill(fillScintilla)
                                                 : Fill(fillMemo);
    QApplication::processEvents();
    const double rest = bench::residentMiB();
    const double start = processorSeconds();
    QWidget* box = fill(lines);
    paintTopAndEnd(box);
    const double seconds = processorSeconds() - start;
    // Read while the box still exists. Both this and the text size are in MiB, so 90 held for 45
    // of text prints 2.00.
    const double held = bench::residentMiB() - rest;
    const double peak = bench::peakResidentMiB() - rest;
    std::printf(
        "  %-16s %7.2f s  %6.1f us/block   holds %7.1f MiB (%4.2f x text)   peak %7.1f "
        "MiB (%4.2f x text)\n",
        engine.c_str(), seconds, seconds / blocks * 1e6, held, held / bytes, peak, peak / bytes);
    // The widget must go before the QApplication, which is destroyed on return.
    delete box;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The form in which the loop below starts this same program again, once for each engine.
    if (argc == 4 && std::string(argv[1]) == "--engine") {
        return measure(argv[2], std::stoul(argv[3]));
    }
    const std::size_t blocks = argc > 1 ? std::stoul(argv[1]) : 20000;
    // The total is scaled up from one block, which avoids building the whole text in the parent.
    std::printf(
        "%zu result blocks (%.1f MiB of text) into a shown text box, painted at its top "
        "and end; processor time and resident memory over the box at rest\n",
        blocks, static_cast<double>(textBytes(resultLines(1))) * blocks / (1 << 20));
    std::fflush(stdout);
    int failed = 0;
    for (const char* engine : {"qplaintextedit", "scintilla", "memo"}) {
        const bench::ChildRun child = bench::runChild(
            {{bench::thisProgram().string(), "--engine", engine, std::to_string(blocks)}});
        for (const std::string& line : child.lines) std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
        // The exit status is the number of engines whose child failed, 0 when all ran.
        failed += child.ok ? 0 : 1;
    }
    return failed;
}
