#pragma once

#include <vector>

#include "profile/left_out_stores.h"

namespace outlook::prompt {

// What the stand-in Outlook shows at start when it goes on without some stores of the profile:
// a modal box, in Spanish, naming each store and why it could not be opened. Without a Qt
// application (a program with no window) nothing is shown.
class LeftOutBox : public profile::LeftOutNotice {
public:
    void tellLeftOut(const std::vector<profile::LeftOutStore>& stores) override;
};

}  // namespace outlook::prompt
