#pragma once

#include <string>

#include "node_database.h"

// Entry ids: how one object of the store names another (the store its IPM subtree, a folder the
// contacts folder), and one-off entry ids, which name a recipient by name and address alone.
namespace pst_writer {

class EntryIds {
public:
    // uid: the store's provider UID (16 bytes), which every entry id in the file carries.
    explicit EntryIds(std::string uid) : m_uid(std::move(uid)) {}

    const std::string& uid() const { return m_uid; }
    // The entry id of a node of this store: flags, the UID and the node id.
    std::string of(Nid nid) const;
    // A message's search key: the entry id without its flags.
    std::string searchKeyOf(Nid nid) const;

private:
    std::string m_uid;
};

std::string oneOffEntryId(const std::string& name, const std::string& address);

}  // namespace pst_writer
