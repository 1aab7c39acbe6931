#pragma once

#include <vector>

#include "node_database.h"
#include "pst_description.h"

namespace pst_writer {

// A message's recipient table: each recipient a To recipient, named by a one-off entry id.
NodeBlocks writeRecipientTable(NodeDatabase& file, const std::vector<Recipient>& recipients);

}  // namespace pst_writer
