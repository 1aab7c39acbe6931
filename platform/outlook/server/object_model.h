#pragma once

#include <memory>
#include <vector>

#include "com/variant.h"
#include "store/store.h"

// The stand-in's automation objects, the subset of Outlook's object model the program uses:
// Application, NameSpace, Folders, MAPIFolder, Items and the item kinds. Every object holds the
// store it came from, so a store stays open while anything of it is in use.
namespace outlook::server {

using StorePtr = std::shared_ptr<const store::Store>;

com::Variant makeApplication();
com::Variant makeNamespace(std::vector<StorePtr> stores);
// The top-level folders of a namespace: one per store. A folders collection, and a folder's
// Folders and Items, make each object once and hand it out again at every ask.
com::Variant makeStoreFolders(std::vector<StorePtr> stores);
// Folders(key) and Items(key): a 1-based position or, for folders, a name.
com::Variant findStoreFolder(const std::vector<StorePtr>& stores, const com::Variant& key);
com::Variant findItem(StorePtr owner, const store::Folder& folder, const com::Variant& key);
com::Variant makeFolder(StorePtr owner, const store::Folder& folder);
com::Variant makeItems(StorePtr owner, const store::Folder& folder);
// Reads the index-th item (0-based) now; a damaged item still gives an object, whose members
// then fail with the reason, so that the damage is a failure of that item alone.
com::Variant makeItem(StorePtr owner, const store::Folder& folder, std::size_t index);

}  // namespace outlook::server
