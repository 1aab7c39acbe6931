#include "vcl/edit_text.h"

#include <QLineEdit>

#include "vcl/qt_text.h"

namespace vcl {

EditText::EditText(QLineEdit& edit) : QObject(&edit), m_text(toText(edit.text())) {
    // textChanged, unlike textEdited, also comes when the program sets the text.
    connect(&edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_text = toText(text); });
}

}  // namespace vcl
