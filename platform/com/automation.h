#pragma once

#include <string_view>

#include "com/variant.h"

namespace com {

// Creates an automation object from its ProgID and holds it by its IDispatch, as late binding
// does: CLSIDFromProgID, then CoCreateInstance for an in-process or local server.
Variant createOleObject(std::string_view progId);

}  // namespace com
