#pragma once

#include <memory>

#include "mapi/property_source.h"
#include "pst/ltp/property_context.h"
#include "pst/messaging/name_to_id_map.h"

namespace outlook::pst {

// The properties of a node as this backend's own reader gives them. Borrows the map, which (like
// the database the context reads) must outlive the source.
std::unique_ptr<mapi::PropertySource> contextProperties(PropertyContext context,
                                                        const NameToIdMap& names);

}  // namespace outlook::pst
