#pragma once

#include <cstddef>

#include "property_context.h"
#include "pst_description.h"

namespace pst_writer {

// The item's body as its kind says: PR_BODY, PR_HTML with its code page, or compressed RTF.
// Returns the bytes the body takes beside its text (the compressed RTF's), for the size.
std::size_t setBody(PropertyContextWriter& pc, const Item& item);

}  // namespace pst_writer
