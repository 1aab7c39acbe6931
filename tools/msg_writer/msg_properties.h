#pragma once

#include <cstddef>
#include <vector>

#include "property_stream.h"
#include "pst_description.h"

// The properties of an item as its .msg file keeps them: those the .pst writer gives the same
// item, with the subject as Outlook saves it in a file (no prefix marker), and its recipients.
namespace msg_writer {

struct MsgContent {
    Properties message;
    std::vector<Properties> recipients;
};

// ordinal: the item's place in its folder, which its time follows.
MsgContent msgContent(const pst_writer::Item& item, std::size_t ordinal);

}  // namespace msg_writer
