#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace outlook::store {

// Why the password is asked: the first time, or again because the one typed before was wrong.
enum class PasswordAsk { First, AfterWrong };

// Asks the user for the password of a protected data file. The stand-in asks until the right one
// is typed or the user cancels, and not again once a file was opened; each answer is checked and
// then forgotten, never written anywhere.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // The password typed (UTF-8), or nothing when the user cancelled. Asked AfterWrong, the box
    // says that the password given before was not correct.
    virtual std::optional<std::string> askPassword(const std::filesystem::path& file,
                                                   PasswordAsk ask) = 0;
};

// The prompt in use; without one, a protected file fails to open as if cancelled.
void setPasswordPrompt(std::shared_ptr<PasswordPrompt> prompt);
std::shared_ptr<PasswordPrompt> passwordPrompt();

}  // namespace outlook::store
