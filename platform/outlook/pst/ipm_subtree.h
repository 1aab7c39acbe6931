#pragma once

#include <optional>

#include "pst/entry_id.h"
#include "pst/open_pst_file.h"

namespace outlook::pst {

// The node of the folders Outlook shows, the IPM subtree, given the entry id the message store
// names it by, if any; the root folder when the file has none.
Nid ipmSubtreeOf(const OpenPstFile& open, const std::optional<EntryId>& named);

}  // namespace outlook::pst
