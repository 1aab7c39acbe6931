/*
 * Registers one shared password dialog with the store code and one shared left-out-stores box with
 * the profile code.
 */
#include "prompt/stand_in_windows.h"

#include <memory>

#include "profile/left_out_stores.h"
#include "prompt/left_out_box.h"
#include "prompt/password_dialog.h"
#include "store/password_prompt.h"

namespace outlook::prompt {

void installStandInWindows() {
    store::setPasswordPrompt(std::make_shared<PasswordDialog>());
    profile::setLeftOutNotice(std::make_shared<LeftOutBox>());
}

}  // namespace outlook::prompt
