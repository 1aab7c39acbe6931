// The stand-in Outlook's password prompt, as the user sees it.
#include "prompt/password_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <optional>
#include <vector>

#include "store/password_prompt.h"
#include "support/accessible_controls.h"
#include "support/modal_box.h"

using testing_support::AccessibleControl;
using testing_support::ModalBox;

// Runs the same dialog twice, once typing a password and once cancelling, and checks its look both
// times.
TEST(PasswordDialog, is_spanish_masked_names_the_file_and_gives_what_was_typed) {
    outlook::prompt::PasswordDialog prompt;
    for (const std::optional<QString>& typed :
         {std::optional<QString>(QStringLiteral("contraseña")), std::optional<QString>()}) {
        // Set up first because askPassword() blocks until the dialog is closed, so the answer has
        // to be ready beforehand.
        ModalBox box;
        box.typeIntoInput(typed);
        const auto answer =
            prompt.askPassword("/datos/Outlook/password.pst", outlook::store::PasswordAsk::First);
        EXPECT_EQ(box.box().title, QStringLiteral("Contraseña del archivo de datos de Outlook"));
        EXPECT_TRUE(box.box().masked);
        EXPECT_EQ(box.box().text, QStringLiteral("Escriba la contraseña del archivo de datos de "
                                                 "Outlook:\n/datos/Outlook/password.pst"));
        EXPECT_EQ(box.box().buttons,
                  (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}));
        if (typed) {
            // The answer comes back in UTF-8, where ñ is the two bytes C3 B1. The literal is split
            // because a hex escape takes in every hex digit that follows, and the final "a" would
            // become part of \xb1.
            EXPECT_EQ(answer, std::optional<std::string>("contrase\xc3\xb1"
                                                         "a"));
        } else {
            // A cancel gives no value at all, which keeps it apart from an empty password.
            EXPECT_EQ(answer, std::nullopt);
        }
    }
}

TEST(PasswordDialog, names_its_field_for_a_screen_reader_by_what_it_asks_without_the_path) {
    std::vector<AccessibleControl> controls;
    QTimer look;
    // askPassword() blocks in the dialog's own event loop, and timers still fire there. The timer
    // looks every 10 ms until the dialog is up, reads its controls and closes it.
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The dialog may not be showing yet at this tick; the timer keeps running and looks again.
        if (!box) return;
        look.stop();
        controls = testing_support::accessibleControls(*box);
        // Ends the dialog's loop; without it askPassword() would not return and the test would
        // hang.
        box->reject();
    });
    look.start(10);
    outlook::prompt::PasswordDialog().askPassword("/datos/Outlook/password.pst",
                                                  outlook::store::PasswordAsk::First);
    // The field's name is the first line of the visible text without its colon or the path below
    // it, so a screen reader does not spell out a long path.
    EXPECT_EQ(controls,
              (std::vector<AccessibleControl>{
                  {"", "EditableText", "Escriba la contraseña del archivo de datos de Outlook"},
                  {"", "Button", "Aceptar"},
                  {"", "Button", "Cancelar"}}));
}
