#pragma once

#include <cstdint>
#include <string>

#include "mapi/item_properties.h"

namespace outlook::mapi {

// The body of a message as plain UTF-8 text: the plain-text body where the message has one,
// else its HTML body as text, else the text of its RTF body, else nothing. codePage is the
// message's code page for 8-bit text. Throws FormatError when a body is there but unreadable.
std::string messageBody(const ItemProperties& properties, std::uint32_t codePage);

}  // namespace outlook::mapi
