#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "directory/directory_store.h"
#include "store/store.h"

// Shared by the store-directory tests: fixtures are real files in a TempDir.
namespace directory_store_test {

// The one item of a store that holds nothing but `file` with `bytes` in folder "F".
outlook::store::ItemRecord onlyItem(const std::string& file, const std::string& bytes);

// A folder tree as text, for comparing a whole layout at once:
// name[item count]{subfolder,subfolder}, subfolders omitted when there are none.
std::string describeTree(const outlook::store::Folder& folder);

// Names each case of a parameterised test after its `what`.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return info.param.what;
    }
};

}  // namespace directory_store_test
