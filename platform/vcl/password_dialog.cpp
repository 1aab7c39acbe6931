/*
 * Asks for a data file's password in a box made afresh for each call, and blocks in exec() until
 * the user answers.
 */
#include "vcl/password_dialog.h"

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>

namespace vcl {

std::optional<std::string> PasswordDialog::askPassword(const std::filesystem::path& file) {
    QInputDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QStringLiteral("Outlook"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setLabelText(QStringLiteral("Escriba la contraseña del archivo de datos de Outlook:\n%1")
                            .arg(QFile::decodeName(QByteArray(file.c_str()))));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Accepting an empty field gives an empty string, which callers can tell from nullopt.
    return dialog.textValue().toStdString();
}

}  // namespace vcl
