#pragma once

#include <cstddef>

#include "entry_ids.h"
#include "node_database.h"
#include "pst_description.h"
#include "table_context.h"

namespace pst_writer {

// Writes an item as a message node of its folder (parent): its properties, its body, its
// recipient table as a subnode. Returns the row the folder's contents table keeps of it.
// ordinal: the item's place in its folder.
TableRow writeMessage(NodeDatabase& file, const EntryIds& ids, const Item& item, Nid nid,
                      Nid parent, std::size_t ordinal);

}  // namespace pst_writer
