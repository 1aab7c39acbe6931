#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

namespace vcl {

// A one-line edit box as VCL has it, its text in the system's code page. The text is converted
// each time it changes rather than at every read: a command that reads it for every item it
// handles (the e-mail search) would otherwise convert it as often.
class Edit : public QLineEdit {
    Q_OBJECT

public:
    explicit Edit(QWidget* parent = nullptr);

    // Follows every change, typed or set.
    const std::string& text() const { return m_text; }
    void setText(std::string_view text);
    using QLineEdit::setText;

private:
    std::string m_text;
};

}  // namespace vcl
