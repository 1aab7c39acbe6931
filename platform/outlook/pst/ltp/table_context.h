#pragma once

#include <cstdint>
#include <vector>

#include "pst/ndb/node_database.h"

namespace outlook::pst {

// The rows of a node's table (a folder's subfolders or contents), by row id: the id of the node
// each row stands for. The table's row index, a B-tree on the node's heap keyed by row id, gives
// them in increasing order, the order Outlook lists them in; the cells themselves (in the row
// matrix) are not needed for that and are not read.
//
// Throws mapi::FormatError when the node's data is not a table or its row index is damaged.
std::vector<Nid> tableRowIds(const NodeDatabase& database, const NodeEntry& node);

}  // namespace outlook::pst
