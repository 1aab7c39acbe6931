/*
 * Keeps one process-wide prompt, empty until one is set; callers get a shared_ptr copy that
 * outlives a later replacement.
 */
#include "store/password_prompt.h"

namespace outlook::store {

namespace {
std::shared_ptr<PasswordPrompt>& current() {
    static std::shared_ptr<PasswordPrompt> prompt;
    return prompt;
}
}  // namespace

void setPasswordPrompt(std::shared_ptr<PasswordPrompt> prompt) {
    current() = std::move(prompt);
}

std::shared_ptr<PasswordPrompt> passwordPrompt() {
    return current();
}

}  // namespace outlook::store
