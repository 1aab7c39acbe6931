#pragma once

#include <libpff.h>

#include <cstdint>

#include "store/store.h"

namespace outlook::pst {

// Reads one message into the record the store interface hands out, reading only the properties
// its kind has. defaultCodePage is the file's, for 8-bit strings of messages that name no code
// page of their own; no value is larger than maxValueBytes. Throws PffFailure when the message is
// damaged.
store::ItemRecord readItemRecord(libpff_item_t* message, std::uint32_t defaultCodePage,
                                 std::uint64_t maxValueBytes);

}  // namespace outlook::pst
