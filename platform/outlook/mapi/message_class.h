#pragma once

#include <string_view>

#include "store/store.h"

namespace outlook::mapi {

// The kind of item a message class (PR_MESSAGE_CLASS) stands for, matched without regard to
// letter case on whole dot-separated parts: "IPM.Note.SMIME" is mail, "IPM.Notes" is not.
store::ItemKind itemKindOf(std::string_view messageClass);

}  // namespace outlook::mapi
