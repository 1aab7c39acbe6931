#pragma once

#include <cstdint>

#include "mapi/item_properties.h"
#include "store/store.h"

namespace outlook::mapi {

// Reads one message into the record the store interface hands out, reading only the properties
// its kind has. defaultCodePage is the file's, for 8-bit strings of messages that name no code
// page of their own. Throws FormatError when the message is damaged.
store::ItemRecord readItemRecord(ItemProperties properties, std::uint32_t defaultCodePage);

}  // namespace outlook::mapi
