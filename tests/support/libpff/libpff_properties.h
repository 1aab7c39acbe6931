#pragma once

#include <libpff.h>

#include <memory>

#include "mapi/property_source.h"

namespace outlook::pst {

// The properties of a libpff item (its first record set, where an item's own properties are).
// Borrows the item, which must outlive it; no value larger than maxValueBytes is read (a damaged
// size must not become an allocation of gigabytes). Throws PffFailure when libpff fails.
std::unique_ptr<mapi::PropertySource> libpffProperties(libpff_item_t* item,
                                                       std::uint64_t maxValueBytes);

}  // namespace outlook::pst
