#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "store/password_prompt.h"

namespace vcl {

// What the stand-in Outlook shows for a password-protected data file: a modal box titled
// "Outlook" that names the file and masks what is typed.
class PasswordDialog : public outlook::store::PasswordPrompt {
public:
    std::optional<std::string> askPassword(const std::filesystem::path& file) override;
};

}  // namespace vcl
