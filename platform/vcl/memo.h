#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "text/text_list.h"

namespace vcl {

// A memo: its contents are a list of lines, saved as the system's text. Every line the program
// adds ends with CR LF, the last one included, so the document then ends in a line break; a last
// line typed by hand without Enter has none until the program adds another line after it.
class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);

    text::TextList lines() const;
    // The whole text as it is written to a file: Windows-1252, lines ended by CR LF.
    std::string text() const;

    // A line holding CR or LF shows, and is saved, as several lines.
    void addLine(std::string_view line);
    // One insertion for the whole list: results run to a hundred thousand lines.
    void addLines(const text::TextList& lines);
    void clearAll();

private:
    void appendTerminatedLines(std::string joined);
};

}  // namespace vcl
