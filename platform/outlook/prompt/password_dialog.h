#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "store/password_prompt.h"

namespace outlook::prompt {

// What the stand-in Outlook shows for a password-protected data file: a modal box, in Spanish,
// that names the file and masks what is typed, and says so when the password typed before was
// wrong. Without a Qt application (a program with no
// window) nothing can be asked, and the answer is that no password was given.
class PasswordDialog : public store::PasswordPrompt {
public:
    std::optional<std::string> askPassword(const std::filesystem::path& file,
                                           store::PasswordAsk ask) override;
};

// The dialog's texts, for the tests.
inline constexpr const char* kPasswordTitle = "Contraseña del archivo de datos de Outlook";
// What the box asks for, above the file's path; also the name a screen reader gives the field.
inline constexpr const char* kPasswordLabel =
    "Escriba la contraseña del archivo de datos de Outlook";
// Above the rest when the box comes again after a wrong password.
inline constexpr const char* kPasswordWrong =
    "La contraseña escrita no es correcta. Vuelva a escribirla o pulse Cancelar.";
inline constexpr const char* kPasswordAccept = "Aceptar";
inline constexpr const char* kPasswordCancel = "Cancelar";

}  // namespace outlook::prompt
