// The stand-in Outlook's password prompt, as the user sees it.
#include "prompt/password_dialog.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/password_prompt.h"
#include "support/modal_box.h"

using testing_support::ModalBox;

TEST(PasswordDialog, is_spanish_masked_names_the_file_and_gives_what_was_typed) {
    outlook::prompt::PasswordDialog prompt;
    for (const std::optional<QString>& typed :
         {std::optional<QString>(QStringLiteral("contraseña")), std::optional<QString>()}) {
        ModalBox box;
        box.typeIntoInput(typed);
        const auto answer = prompt.askPassword("/datos/Outlook/password.pst");
        EXPECT_EQ(box.box().title, QStringLiteral("Contraseña del archivo de datos de Outlook"));
        EXPECT_TRUE(box.box().masked);
        EXPECT_EQ(box.box().text, QStringLiteral("Escriba la contraseña del archivo de datos de "
                                                 "Outlook:\n/datos/Outlook/password.pst"));
        EXPECT_EQ(box.box().buttons,
                  (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}));
        if (typed) {
            EXPECT_EQ(answer, std::optional<std::string>("contrase\xc3\xb1"
                                                         "a"));
        } else {
            EXPECT_EQ(answer, std::nullopt);
        }
    }
}
