// Qt's own dialogs follow the desktop's language, while the boxes as designed keep their words.
// ctest runs this program twice: under LANG=es_ES.UTF-8 and under LANG=C.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "prompt/password_dialog.h"
#include "support/modal_box.h"
#include "support/save_dialog_user.h"
#include "support/temp_dir.h"
#include "vcl/message_box.h"
#include "vcl/save_dialog.h"

namespace {

using testing_support::ModalBox;

// Opens the program's dialogs and compares the words on them with those expected under the current
// LANG. A value starting with "es" selects the Spanish words; another value, or none, selects the
// English ones. The dialogs block their caller, so a ModalBox is set up first and notes or answers
// what appears, and the checks follow once the call has returned. The message box and the password
// prompt are held to the same words in both runs.
bool spanishDesktop() {
    const char* lang = std::getenv("LANG");
    return lang && std::string(lang).starts_with("es");
}

// Copies of the texts, for checking after the dialog has closed. A widget that is not found leaves
// its text empty, which then fails the comparison.
struct SeenSaveDialog {
    QString save, cancel, lookIn, fileName;
};

TEST(DesktopLanguage, the_save_dialog_speaks_the_desktops_language) {
    SeenSaveDialog seen;
    ModalBox box;
    // Runs while execute() blocks below. The object names are the ones Qt's own file dialog gives
    // its widgets, so a platform's native dialog would leave the texts empty.
    box.handleOtherDialogs([&seen](QDialog& dialog) {
        const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (buttons && buttons->button(QDialogButtonBox::Save)) {
            seen.save = buttons->button(QDialogButtonBox::Save)->text();
        }
        if (buttons && buttons->button(QDialogButtonBox::Cancel)) {
            seen.cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        }
        if (const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))) {
            seen.lookIn = label->text();
        }
        if (const auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))) {
            seen.fileName = label->text();
        }
        // Has to come last and on every path: execute() returns only once the dialog is closed,
        // and it gives false for a cancelled one.
        dialog.reject();
    });
    vcl::SaveDialog dialog;
    dialog.setFileName("Contactos.txt");
    EXPECT_FALSE(dialog.execute(nullptr));
    if (spanishDesktop()) {
        EXPECT_EQ(seen.save, QStringLiteral("&Guardar"));
        EXPECT_EQ(seen.cancel, QStringLiteral("Cancelar"));
        EXPECT_EQ(seen.lookIn, QStringLiteral("Ver en:"));
        EXPECT_EQ(seen.fileName, QStringLiteral("&Nombre de fichero:"));
    } else {
        EXPECT_EQ(seen.save, QStringLiteral("&Save"));
        EXPECT_EQ(seen.cancel, QStringLiteral("Cancel"));
        EXPECT_EQ(seen.lookIn, QStringLiteral("Look in:"));
        EXPECT_EQ(seen.fileName, QStringLiteral("File &name:"));
    }
}

// Qt's catalogue has no Spanish for the kind of a folder; the dialog gives its own word there.
TEST(DesktopLanguage, the_save_dialog_names_a_folders_kind_in_the_desktops_language) {
    testing_support::TempDir dir;
    dir.write("notas.txt", "");
    dir.write("LEEME", "");
    dir.makeDir("Viejos");
    vcl::SaveDialog dialog;
    dialog.setFilter("Todos los ficheros|*.*");
    testing_support::Choice look = testing_support::cancelledIn(dir.path());
    // Qt fills the file list in the background, and the folder's kind can be read only once its
    // row is there. LEEME has no dot, yet is expected under the filter *.*, which thus has to let
    // every file through.
    look.waitToList = QStringList{"LEEME", "Viejos", "notas.txt"};
    ModalBox box;
    testing_support::SaveDialogUser user(box, {look});
    EXPECT_FALSE(dialog.execute(nullptr));
    // A file's kind is its type's description, which the system's type catalogue translates.
    EXPECT_TRUE(user.dialog().types.contains(spanishDesktop() ? QStringLiteral("Viejos: Carpeta")
                                                              : QStringLiteral("Viejos: Folder")))
        << user.dialog().types.join(QStringLiteral(" | ")).toStdString();
}

// The text is Spanish, yet caption and button are English whatever LANG says, hence no branch on
// spanishDesktop().
TEST(DesktopLanguage, the_message_boxes_keep_their_english_caption_and_ok) {
    ModalBox box;
    vcl::MessageBox::show(vcl::MessageKind::Information, "Hecho");
    EXPECT_EQ(box.box().title, QStringLiteral("Information"));
    EXPECT_EQ(box.box().buttons, QStringList{QStringLiteral("OK")});
}

TEST(DesktopLanguage, the_password_prompt_is_spanish_on_any_desktop) {
    ModalBox box;
    box.typeIntoInput(std::nullopt);
    outlook::prompt::PasswordDialog().askPassword("/datos/password.pst",
                                                  outlook::store::PasswordAsk::First);
    EXPECT_EQ(box.box().title, QStringLiteral("Contraseña del archivo de datos de Outlook"));
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(box.box().buttons,
              (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}));
}

}  // namespace
