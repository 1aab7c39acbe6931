#pragma once

#include <vector>

#include "node_database.h"
#include "pst_description.h"
#include "table_context.h"

namespace pst_writer {

// The properties of one To recipient, named by a one-off entry id.
TableRow recipientProperties(const Recipient& recipient);

// A message's recipient table: each recipient a To recipient, named by a one-off entry id.
NodeBlocks writeRecipientTable(NodeDatabase& file, const std::vector<Recipient>& recipients);

}  // namespace pst_writer
