#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace outlook::store {

// Asks the user for the password of a protected data file. The stand-in asks at most once per
// file and process; the answer is checked and then forgotten, never written anywhere.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // The password typed (UTF-8), or nothing when the user cancelled.
    virtual std::optional<std::string> askPassword(const std::filesystem::path& file) = 0;
};

// The prompt in use; without one, a protected file fails to open as if cancelled.
void setPasswordPrompt(std::shared_ptr<PasswordPrompt> prompt);
std::shared_ptr<PasswordPrompt> passwordPrompt();

}  // namespace outlook::store
