#include "vcl/memo.h"

#include <QAccessible>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <new>
#include <thread>

#include "posix/prefault_large_blocks.h"
#include "text/code_page.h"
#include "text/utf8_slices.h"
#include "vcl/memo_accessible.h"
#include "vcl/text_file.h"

namespace vcl {

using Sci = QsciScintillaBase;

// Scintilla's interface for filling a document off the window's thread, as its ILoader.h
// declares it; Debian's package does not ship that header. It stays outside the anonymous
// namespace: there the compiler may conclude that no object can have this type, and make every
// call one of the pure functions.
class DocumentLoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~DocumentLoader() = default;
};

namespace {

// The loader is an object that Scintilla makes inside QScintilla, of Scintilla's own interface,
// whose header QScintilla does not install; DocumentLoader declares the same interface.
// UndefinedBehaviorSanitizer's check of dynamic types cannot see that the two are one, so the
// calls through it, and only they, are left out of that check.
#define TAVIMOR_LOADER_CALL __attribute__((no_sanitize("vptr")))

TAVIMOR_LOADER_CALL int addData(DocumentLoader* loader, const char* data, std::size_t length) {
    return loader->AddData(data, static_cast<std::ptrdiff_t>(length));
}

TAVIMOR_LOADER_CALL void release(DocumentLoader* loader) {
    loader->Release();
}

TAVIMOR_LOADER_CALL void* convertToDocument(DocumentLoader* loader) {
    return loader->ConvertToDocument();
}

#undef TAVIMOR_LOADER_CALL

constexpr std::size_t kSlice = 1 << 20;

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A document this large has the pages of its room mapped on the helpers too.
constexpr std::size_t kPrefaultedDocument = std::size_t(32) << 20;

}  // namespace

// Tells an accessibility client, when one listens, of the text the program appends. Offsets are
// in characters, counted once from the start and then carried along.
class Memo::Announcer {
public:
    explicit Announcer(const Memo& memo) : m_memo(memo), m_active(QAccessible::isActive()) {
        if (m_active)
            m_offset = static_cast<int>(memo.SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL,
                                                           static_cast<long>(memo.length())));
    }

    void inserted(const std::string& utf8) {
        if (!m_active) return;
        const QString added = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        QAccessibleTextInsertEvent event(const_cast<Memo*>(&m_memo), m_offset, added);
        QAccessible::updateAccessibility(&event);
        m_offset += static_cast<int>(added.size());
    }

private:
    const Memo& m_memo;
    const bool m_active;
    int m_offset = 0;
};

Memo::Memo(QWidget* parent) : QsciScintillaBase(parent) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&MemoAccessible::create);
        return true;
    }();
    (void)accessibleInstalled;
    useFreshDocument();
    // On every change the Qt widget counts the characters from the start of the text up to the
    // change: at a result of hundreds of megabytes each key typed at its end would take
    // seconds. The memo tells accessibility of what the program adds itself.
    SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
    // A plain text box: no margins, no line numbers, no folding, no caret line.
    for (int margin = 0; margin < 5; ++margin)
        SendScintilla(Sci::SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), 0L);
    SendScintilla(Sci::SCI_SETMARGINLEFT, 0UL, 2L);
    SendScintilla(Sci::SCI_SETMARGINRIGHT, 0UL, 2L);
    // The horizontal scroll bar spans the widest line seen so far, not a fixed guess.
    SendScintilla(Sci::SCI_SETSCROLLWIDTH, 1UL);
    SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, 1UL);
    // Editor commands a text box does not have: cut, copy, delete or duplicate a whole line,
    // transpose lines, change letter case.
    for (const int key : {'L', 'D', 'T', 'U'}) {
        for (const int modifiers : {int(Sci::SCMOD_CTRL), Sci::SCMOD_CTRL | Sci::SCMOD_SHIFT})
            SendScintilla(Sci::SCI_CLEARCMDKEY, static_cast<unsigned long>(key | modifiers << 16));
    }
    applyLook();
}

text::TextList Memo::lines() const {
    text::TextList list;
    list.setText(text());
    return list;
}

std::string Memo::text() const {
    std::string whole;
    forEachSlice([&](std::string_view slice) { whole += slice; });
    return whole;
}

void Memo::saveToFile(const std::filesystem::path& path) const {
    TextFileWriter file(path);
    forEachSlice([&](std::string_view slice) { file.write(slice); });
    file.close();
}

void Memo::addLine(std::string_view line) {
    closeTypedLastLine();
    std::string bytes;
    text::appendCodePageAsUtf8(bytes, line);
    bytes += "\r\n";
    Announcer announcer(*this);
    appendUtf8(bytes);
    announcer.inserted(bytes);
}

void Memo::addLines(const text::TextList& lines, const std::function<void()>& whileWaiting) {
    if (lines.empty()) return;
    closeTypedLastLine();
    if (whileWaiting) {
        addLinesAside(lines, whileWaiting);
    } else {
        addLinesInPlace(lines);
    }
}

void Memo::addLinesInPlace(const text::TextList& lines) {
    // Room for the whole result first: grown as it comes, the buffer would be copied whole
    // each time, and hold two copies at once for a moment.
    SendScintilla(Sci::SCI_ALLOCATE, length() + text::utf8SizeOfLines(lines, 0) + 1);
    Announcer announcer(*this);
    const std::atomic<bool> never = false;
    text::forEachUtf8Slice(
        lines, 0,
        [&](const std::string& slice) {
            appendUtf8(slice);
            announcer.inserted(slice);
        },
        never);
}

void Memo::addLinesAside(const text::TextList& lines, const std::function<void()>& whileWaiting) {
    // Even the room for a result of a whole mailbox takes a moment to set up (its pages are
    // cleared by the system as they are first used), so the whole document is made on a thread
    // of its own: Scintilla lets a document that no view shows yet be filled on any thread.
    // The text already there comes along; it stays read-only until the new one takes its place.
    const std::size_t held = length();
    std::string before;
    if (held > 0) {
        before.assign(reinterpret_cast<const char*>(static_cast<std::intptr_t>(
                          SendScintilla(Sci::SCI_GETRANGEPOINTER, 0UL, static_cast<long>(held)))),
                      held);
    }
    SendScintilla(Sci::SCI_SETREADONLY, 1UL);
    const auto writable = qScopeGuard([this] { SendScintilla(Sci::SCI_SETREADONLY, 0UL); });

    std::atomic<bool> done = false;
    std::atomic<bool> stop = false;
    DocumentLoader* loader = nullptr;
    int status = Sci::SC_STATUS_OK;
    std::thread builder([&] {
        const std::size_t helpers = text::utf8SliceHelpers();
        const std::size_t bytes = before.size() + text::utf8SizeOfLines(lines, helpers) + 1;
        {
            // Scintilla clears the whole room on this thread, and in fresh memory that is the
            // system mapping it page by page.
            const posix::PrefaultLargeBlocks prefault(kPrefaultedDocument, helpers);
            loader = reinterpret_cast<DocumentLoader*>(static_cast<std::intptr_t>(
                SendScintilla(Sci::SCI_CREATELOADER, static_cast<unsigned long>(bytes),
                              static_cast<long>(Sci::SC_DOCUMENTOPTION_STYLES_NONE))));
        }
        if (loader != nullptr) {
            status = addData(loader, before.data(), before.size());
            // Scintilla files the text on this thread; helpers convert the slices ahead.
            text::forEachUtf8Slice(
                lines, helpers,
                [&](const std::string& slice) {
                    if (status == Sci::SC_STATUS_OK)
                        status = addData(loader, slice.data(), slice.size());
                },
                stop);
        }
        done = true;
    });
    try {
        while (!done) {
            whileWaiting();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } catch (...) {
        stop = true;
        builder.join();
        if (loader != nullptr) release(loader);
        throw;
    }
    builder.join();
    if (loader == nullptr || status != Sci::SC_STATUS_OK) {
        if (loader != nullptr) release(loader);
        throw std::bad_alloc();
    }
    // A screen reader reads the new text when it next asks for it: telling it of hundreds of
    // megabytes inserted would cost as much again.
    const long document =
        static_cast<long>(reinterpret_cast<std::intptr_t>(convertToDocument(loader)));
    SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, document);
    setUpDocument();
}

void Memo::clearAll() {
    // A fresh document gives the memory of a long result back; emptying it would keep it.
    useFreshDocument();
    SendScintilla(Sci::SCI_SETSCROLLWIDTH, 1UL);
    applyLook();
}

bool Memo::wordWrap() const {
    return SendScintilla(Sci::SCI_GETWRAPMODE) != Sci::SC_WRAP_NONE;
}

void Memo::setWordWrap(bool wrap) {
    SendScintilla(Sci::SCI_SETWRAPMODE, wrap ? Sci::SC_WRAP_WORD : Sci::SC_WRAP_NONE);
}

void Memo::moveCaretToEnd() {
    SendScintilla(Sci::SCI_DOCUMENTEND);
}

void Memo::changeEvent(QEvent* event) {
    QsciScintillaBase::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) applyLook();
}

bool Memo::focusNextPrevChild(bool next) {
    // Tab moves on to the next control, as a memo that does not want tabs; Scintilla would type
    // it.
    return QWidget::focusNextPrevChild(next);
}

std::size_t Memo::length() const {
    return static_cast<std::size_t>(SendScintilla(Sci::SCI_GETLENGTH));
}

void Memo::forEachSlice(const std::function<void(std::string_view)>& take) const {
    const std::size_t total = length();
    std::string slice;
    for (std::size_t start = 0; start < total;) {
        std::size_t size = std::min(kSlice, total - start);
        // A slice ends before a character, never inside one.
        while (start + size < total && isUtf8Continuation(charAt(start + size))) ++size;
        // Scintilla moves its gap out of the range, and copies nothing when it lies beyond.
        const auto* bytes = reinterpret_cast<const char*>(static_cast<std::intptr_t>(SendScintilla(
            Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(size))));
        const std::string_view utf8(bytes, size);
        // ASCII, most of any result, is the same bytes in the code page: it goes out as the
        // memo holds it.
        if (text::asciiPrefix(utf8) == size) {
            take(utf8);
        } else {
            slice.clear();
            text::appendUtf8AsCodePage(slice, utf8);
            take(slice);
        }
        start += size;
    }
}

char Memo::charAt(std::size_t position) const {
    return static_cast<char>(
        SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(position)));
}

void Memo::appendUtf8(const std::string& bytes) {
    // Program output is not the user's typing: keeping it undoable would cost a copy of every
    // result, and an undo step of the user's from before it would no longer fit the text.
    SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
    SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
}

void Memo::closeTypedLastLine() {
    const std::size_t end = length();
    if (end == 0) return;
    const char last = charAt(end - 1);
    if (last != '\r' && last != '\n') appendUtf8("\r\n");
}

void Memo::useFreshDocument() {
    // No styles: the text is shown in one style, and a style byte per character would double
    // what a result costs.
    const long document = SendScintilla(Sci::SCI_CREATEDOCUMENT, 0UL,
                                        static_cast<long>(Sci::SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, document);
    setUpDocument();
}

void Memo::setUpDocument() {
    // UTF-8: the screen then shows every Windows-1252 letter, and each comes back as its own
    // byte when saved.
    SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    // Enter types CR LF, the break of every line the program adds.
    SendScintilla(Sci::SCI_SETEOLMODE, Sci::SC_EOL_CRLF);
    SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
}

void Memo::applyLook() {
    // The window's font and colours, as every other control.
    const QFont& shown = font();
    const QPalette& colours = palette();
    const auto style = static_cast<unsigned long>(Sci::STYLE_DEFAULT);
    const QByteArray family = shown.family().toUtf8();
    SendScintilla(Sci::SCI_STYLESETFONT, style, family.constData());
    const double points =
        shown.pointSizeF() > 0 ? shown.pointSizeF() : shown.pixelSize() * 72.0 / logicalDpiY();
    SendScintilla(Sci::SCI_STYLESETSIZEFRACTIONAL, style,
                  std::lround(points * int(Sci::SC_FONT_SIZE_MULTIPLIER)));
    SendScintilla(Sci::SCI_STYLESETBOLD, style, static_cast<long>(shown.bold()));
    SendScintilla(Sci::SCI_STYLESETITALIC, style, static_cast<long>(shown.italic()));
    SendScintilla(Sci::SCI_STYLESETFORE, style, colours.color(QPalette::Text));
    SendScintilla(Sci::SCI_STYLESETBACK, style, colours.color(QPalette::Base));
    SendScintilla(Sci::SCI_STYLECLEARALL);
    SendScintilla(Sci::SCI_SETSELFORE, 1UL, colours.color(QPalette::HighlightedText));
    SendScintilla(Sci::SCI_SETSELBACK, 1UL, colours.color(QPalette::Highlight));
    SendScintilla(Sci::SCI_SETCARETFORE, colours.color(QPalette::Text));
}

}  // namespace vcl
