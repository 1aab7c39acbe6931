#include "pst/ipm_subtree.h"

#include "mapi/format_error.h"
#include "pst/folder_tree.h"

namespace outlook::pst {

namespace {

// Where Outlook puts the IPM subtree when the message store does not say: in a .pst, and in the
// mailbox of an .ost (where readpst looks for it).
constexpr Nid kUsualIpmSubtreeId = 0x8022;
constexpr Nid kUsualMailboxSubtreeId = 0x2142;

}  // namespace

// A .pst names the IPM subtree in its message store, and keeps it among the root folder's
// subfolders, most often at the usual id. The .ost of an Exchange or Outlook.com account may name
// none: it mirrors the server's mailbox, whose root ("Root - Mailbox") holds the IPM subtree
// ("IPM_SUBTREE") beside the folders only the server uses; those are Exchange's own names, never
// translated, and the subtree's usual node is the fallback. A file with none of these shows what
// its root holds.
Nid ipmSubtreeOf(const OpenPstFile& open, const std::optional<EntryId>& named) {
    try {
        if (named && open.nodes->has(named->nodeId) && nodeType(named->nodeId) == kNodeTypeFolder) {
            return named->nodeId;
        }
        for (const Nid folder : open.nodes->subfolders(kRootFolderNode)) {
            if (folder == kUsualIpmSubtreeId && open.nodes->has(folder)) return folder;
        }
    } catch (const mapi::FormatError&) {
        // A root whose table is damaged still shows its own items.
        return kRootFolderNode;
    }
    if (const auto mailbox = subfolderNamed(open, kRootFolderNode, "Root - Mailbox")) {
        if (const auto subtree = subfolderNamed(open, *mailbox, "IPM_SUBTREE")) return *subtree;
    }
    try {
        if (open.header.offlineCopy && open.nodes->has(kUsualMailboxSubtreeId)) {
            return kUsualMailboxSubtreeId;
        }
    } catch (const mapi::FormatError&) {
    }
    return kRootFolderNode;
}

}  // namespace outlook::pst
