#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "mapi/item_properties.h"
#include "pst/ndb/node_database.h"

namespace outlook::pst {

// What the backend reads of a data file, by node id: the properties of an item (the message
// store, a folder, a message) and the subfolders and items a folder's tables list. Our own reader
// gives it; tests hold it to another reader through the same interface. Every call may throw
// mapi::FormatError when the file is damaged. Calls may come from several threads at once.
class FileNodes {
public:
    virtual ~FileNodes() = default;

    virtual bool has(Nid nid) const = 0;
    // Throws mapi::FormatError when the file has no such node.
    virtual mapi::ItemProperties properties(Nid nid) const = 0;
    // In the order of the folder's hierarchy and contents tables; none when it has no table.
    virtual std::vector<Nid> subfolders(Nid folder) const = 0;
    virtual std::vector<Nid> items(Nid folder) const = 0;
};

// The file through our own reader. Throws mapi::FormatError when the file cannot be read, or its
// header names a variant the reader does not know.
std::unique_ptr<FileNodes> ownReaderNodes(const std::filesystem::path& file);

// How a store reads the file's structures: ownReaderNodes, or another reader in tests.
using FileNodesOpener = std::unique_ptr<FileNodes> (*)(const std::filesystem::path& file);

}  // namespace outlook::pst
