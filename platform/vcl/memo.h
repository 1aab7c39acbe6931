#pragma once

#include <Qsci/qsciscintillabase.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "text/text_list.h"

namespace vcl {

// A memo: its contents are lines of the system's text. Every line the program adds ends with
// CR LF, the last one included; a line break inside an added line stays the byte it was, and
// shows as a break. A last line typed by hand without Enter has no break until the program adds
// another line after it. What is saved is exactly what is held.
//
// Results of a whole mailbox run to hundreds of megabytes, so the text is held once, as bytes
// in Scintilla's gap buffer with its index of lines, and only the lines in sight are laid out.
class Memo : public QsciScintillaBase {
    Q_OBJECT
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)

public:
    explicit Memo(QWidget* parent = nullptr);

    text::TextList lines() const;
    // The whole text as it is written to a file: Windows-1252, lines ended by CR LF.
    std::string text() const;
    // Writes text() to the file a slice at a time, never a copy of the whole; the errors of
    // vcl::TextFileWriter.
    void saveToFile(const std::filesystem::path& path) const;

    void addLine(std::string_view line);
    // `whileWaiting`, when given, runs again and again while the lines go in, so that a caller
    // can let the window take input meanwhile; the memo is read-only until they are all in.
    void addLines(const text::TextList& lines, const std::function<void()>& whileWaiting = {});
    void clearAll();

    // Long lines run off to the right, under the horizontal scroll bar, unless wrapped.
    bool wordWrap() const;
    void setWordWrap(bool wrap);

    // Where the user's typing goes in, as after Ctrl+End.
    void moveCaretToEnd();

protected:
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class Announcer;

    std::size_t length() const;
    char charAt(std::size_t position) const;
    // Hands the saved bytes over in slices of about a megabyte.
    void forEachSlice(const std::function<void(std::string_view)>& take) const;
    void appendUtf8(const std::string& bytes);
    void addLinesInPlace(const text::TextList& lines);
    void addLinesAside(const text::TextList& lines, const std::function<void()>& whileWaiting);
    void closeTypedLastLine();
    void useFreshDocument();
    void setUpDocument();
    void applyLook();
};

}  // namespace vcl
