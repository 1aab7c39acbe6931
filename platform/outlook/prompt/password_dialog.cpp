#include "prompt/password_dialog.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>

namespace outlook::prompt {

std::optional<std::string> PasswordDialog::askPassword(const std::filesystem::path& file,
                                                       store::PasswordAsk ask) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
    QInputDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QString::fromUtf8(kPasswordTitle));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    const QString label = QString::fromUtf8(kPasswordLabel);
    QString text =
        QStringLiteral("%1:\n%2").arg(label, QFile::decodeName(QByteArray(file.c_str())));
    if (ask == store::PasswordAsk::AfterWrong) {
        text.prepend(QString::fromUtf8(kPasswordWrong) + QStringLiteral("\n\n"));
    }
    dialog.setLabelText(text);
    // Qt makes the label the field's buddy, so that a screen reader would read the whole of it,
    // colon and path included, as the field's name.
    if (auto* field = dialog.findChild<QLineEdit*>()) field->setAccessibleName(label);
    // Set here rather than left to Qt's catalogue, so that they are Spanish on any desktop, like
    // the rest of the box.
    dialog.setOkButtonText(QString::fromUtf8(kPasswordAccept));
    dialog.setCancelButtonText(QString::fromUtf8(kPasswordCancel));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

}  // namespace outlook::prompt
