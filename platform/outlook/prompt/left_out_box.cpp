/*
 * Builds the notice as a Qt message box and holds the caller until the user closes it.
 */
#include "prompt/left_out_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "prompt/password_dialog.h"

namespace outlook::prompt {

void LeftOutBox::tellLeftOut(const std::vector<profile::LeftOutStore>& stores) {
    // A plain QCoreApplication fails this cast too, and widgets cannot be created without a
    // QApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(profile::kLeftOutTitle),
                    QString::fromUtf8(profile::leftOutText(stores)), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Keeps store names and reasons from being read as markup.
    box.setTextFormat(Qt::PlainText);
    // Spanish on any desktop, like the password prompt.
    box.button(QMessageBox::Ok)->setText(QString::fromUtf8(kPasswordAccept));
    box.exec();
}

}  // namespace outlook::prompt
