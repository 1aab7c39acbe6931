#pragma once

#include <cstdint>
#include <vector>

// The columns of the tables the writer makes, besides the row id and version every table has.
namespace pst_writer {

// A folder's subfolders.
const std::vector<std::uint32_t>& hierarchyColumns();
// A folder's messages (and its associated messages).
const std::vector<std::uint32_t>& contentsColumns();
// A message's recipients.
const std::vector<std::uint32_t>& recipientColumns();

}  // namespace pst_writer
