#pragma once

#include <string_view>

#include "com/unknown.h"

namespace com {

// The id of a member of `target`, by the name (Windows-1252) as the caller spells it. As COM
// clients keep what GetIDsOfNames answered, the answer for an object that gives type information
// is kept for its type, on the calling thread: each name is looked up once per type and spelling,
// and every object of that type is then called by the id. An object that gives none is asked at
// every call. A name the type lacks is kept too, as DISP_E_UNKNOWNNAME; any other failure of a
// lookup is not kept.
HRESULT memberId(IDispatch& target, std::string_view member, DISPID* id);

}  // namespace com
