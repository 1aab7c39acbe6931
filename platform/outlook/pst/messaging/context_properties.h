#pragma once

#include <memory>

#include "pst/ltp/property_context.h"
#include "pst/messaging/name_to_id_map.h"
#include "pst/messaging/property_source.h"

namespace outlook::pst {

// The properties of a node as this backend's own reader gives them. Borrows the map, which (like
// the database the context reads) must outlive the source.
std::unique_ptr<PropertySource> contextProperties(PropertyContext context,
                                                  const NameToIdMap& names);

}  // namespace outlook::pst
