/*
 * Builds a throwaway store around one file and hands back its item, and flattens folder trees into
 * text for comparison.
 */
#include "directory_store/store_fixture.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace directory_store_test {

outlook::store::ItemRecord onlyItem(const std::string& file, const std::string& bytes) {
    testing_support::TempDir dir;
    dir.write(std::filesystem::path("store") / "F" / file, bytes);
    const auto store = outlook::directory::openDirectoryStore(dir.path() / "store");
    const auto& folder = store->root().folder(0);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The record is returned by value, since store and directory end here.
    EXPECT_EQ(folder.itemCount(), 1u);
    return folder.item(0);
}

std::string describeTree(const outlook::store::Folder& folder) {
    std::string text = folder.name() + "[" + std::to_string(folder.itemCount()) + "]";
    if (folder.folderCount() == 0) return text;
    text += "{";
    for (std::size_t i = 0; i < folder.folderCount(); ++i) {
        if (i > 0) text += ",";
        text += describeTree(folder.folder(i));
    }
    return text + "}";
}

}  // namespace directory_store_test
