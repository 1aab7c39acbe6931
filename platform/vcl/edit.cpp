#include "vcl/edit.h"

#include "vcl/qt_text.h"

namespace vcl {

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
    // textChanged, unlike textEdited, also comes when the program sets the text.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_text = toText(text); });
}

void Edit::setText(std::string_view text) {
    QLineEdit::setText(toQString(text));
}

}  // namespace vcl
