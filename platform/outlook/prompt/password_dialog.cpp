#include "prompt/password_dialog.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>

namespace outlook::prompt {

std::optional<std::string> PasswordDialog::askPassword(const std::filesystem::path& file) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
    QInputDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QString::fromUtf8(kPasswordTitle));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setLabelText(QStringLiteral("Escriba la contraseña del archivo de datos de Outlook:\n%1")
                            .arg(QFile::decodeName(QByteArray(file.c_str()))));
    // Set here rather than left to Qt's catalogue, so that they are Spanish on any desktop, like
    // the rest of the box.
    dialog.setOkButtonText(QString::fromUtf8(kPasswordAccept));
    dialog.setCancelButtonText(QString::fromUtf8(kPasswordCancel));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

}  // namespace outlook::prompt
