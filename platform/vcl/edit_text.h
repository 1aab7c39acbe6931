#pragma once

#include <QObject>
#include <string>

class QLineEdit;

namespace vcl {

// The text of an edit box in the system's code page, converted each time it changes rather than
// at every read: a command that reads it for every item it handles would otherwise convert it
// as often. It belongs to the edit box and goes with it.
class EditText : public QObject {
public:
    explicit EditText(QLineEdit& edit);

    // Follows every change, typed or set, as the edit box's text() would give it.
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace vcl
