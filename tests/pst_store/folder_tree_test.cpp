/*
 * Opens sample .pst files and compares the folder tree the reader shows with fixed expectations.
 * One parameterised test takes a TreeCase per file and checks the root's name, the names of its
 * subfolders in order, then the item count of each by index. The detail tests cover single points:
 * the order inside a nested folder, folders that must stay out of the list, and items lying at the
 * top of the subtree. Folders are reached through the store, so each test keeps it in a local
 * while it uses them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "pst/pst_store.h"
#include "pst_store/sample_pst.h"

namespace {

using pst_testing::samplePst;
using pst_testing::subfolderNames;

// topFolders and itemCounts run in parallel: entry i of one belongs to entry i of the other, so a
// folder added to a row needs its count at the same position.
struct TreeCase {
    const char* file;
    const char* storeName;
    std::vector<std::string> topFolders;  // in the file's order
    std::vector<std::size_t> itemCounts;  // of the top folders, same order
    // GoogleTest finds this friend by argument-dependent lookup; without it a failure would show
    // the parameter as raw bytes.
    friend void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.file; }
};

class FolderTreeTest : public pst_testing::SamplePstTest,
                       public testing::WithParamInterface<TreeCase> {};

TEST_P(FolderTreeTest, lists_the_ipm_subtree_in_file_order_with_item_counts) {
    const TreeCase& c = GetParam();
    const auto store = outlook::pst::openPstStore(samplePst(c.file));
    const auto& root = store->root();

    EXPECT_EQ(root.name(), c.storeName);
    EXPECT_EQ(subfolderNames(root), c.topFolders);
    // Stops on a mismatch, because the loop below runs to the store's folder count and would index
    // past the end of itemCounts if the store had more folders than the row.
    ASSERT_EQ(root.folderCount(), c.itemCounts.size());
    for (std::size_t i = 0; i < root.folderCount(); ++i) {
        EXPECT_EQ(root.folder(i).itemCount(), c.itemCounts[i]) << root.folder(i).name();
    }
}

// Names and counts checked against readpst (libpst), which lists the same folders with items.
INSTANTIATE_TEST_SUITE_P(
    SampleFiles, FolderTreeTest,
    testing::Values(
        TreeCase{"four-nesting-levels.pst",
                 "pst-test-2@aranetic.com",
                 {"Inbox", "Junk E-mail", "Deleted Items", "Sent Items"},
                 {1, 0, 0, 0}},
        TreeCase{"outlook.pst",
                 "Personal Folders",
                 {"Deleted Items", "\xE6\x94\xB6\xE4\xBB\xB6\xE7\xAE\xB1", "Outbox", "Sent Items",
                  "Content.Filter", "Inbox", "Calendar", "Contacts", "Journal", "Notes", "Tasks",
                  "Drafts", "Junk E-mail", "Reminders", "Recovered_Group2"},
                 {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        TreeCase{"backup.pst",
                 "Outlook Data File",
                 {"Deleted Items", "Inbox", "Outbox", "Sent Items", "Conversation History",
                  "Archive", "Junk Email", "Tasks", "Journal", "Drafts", "Contacts", "Calendar",
                  "Notes", "Sync Issues", "RSS Feeds"},
                 {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        TreeCase{"sample-contacts.pst", "Personal folders", {"Deleted Items", "Contacts"}, {0, 6}},
        TreeCase{"edrm-sample.pst", "Personal Folders", {"Deleted Items", "Calendar"}, {0, 1}},
        TreeCase{"outlook98.pst", "Personal Folders", {"Deleted Items"}, {0}}),
    [](const testing::TestParamInfo<TreeCase>& param) {
        // GoogleTest names may hold only letters, digits and underscores, while these file names
        // have dots and hyphens.
        return pst_testing::testName(param.param.file);
    });

class FolderTreeDetailTest : public pst_testing::SamplePstTest {};

TEST_F(FolderTreeDetailTest, nested_folders_keep_their_own_order) {
    const auto store = outlook::pst::openPstStore(samplePst("backup.pst"));
    const auto& root = store->root();
    EXPECT_EQ(subfolderNames(pst_testing::subfolderNamed(root, "Sync Issues")),
              (std::vector<std::string>{"Conflicts", "Local Failures", "Server Failures"}));
    // Outlook's own hidden folders (its recipient cache, quick steps) are not listed.
    EXPECT_EQ(subfolderNames(pst_testing::subfolderNamed(root, "Contacts")),
              std::vector<std::string>{});
}

TEST_F(FolderTreeDetailTest, search_and_internal_folders_outside_the_subtree_are_not_listed) {
    for (const char* file : {"outlook.pst", "dist-list.pst", "four-nesting-levels.pst"}) {
        const auto store = outlook::pst::openPstStore(samplePst(file));
        for (const auto& name : subfolderNames(store->root())) {
            for (const char* hidden : {"Search Root", "SPAM Search Folder 2", "IPM_VIEWS",
                                       "IPM_COMMON_VIEWS", "Freebusy Data", "To-Do Search",
                                       "Top of Personal Folders", "Top of Outlook data file"}) {
                EXPECT_NE(name, hidden) << file;
            }
        }
    }
}

// No subfolder lists such items, so they can be reached only through the root's own itemCount()
// and item().
TEST_F(FolderTreeDetailTest, items_at_the_top_of_the_subtree_are_the_root_folders_items) {
    const auto store = pst_testing::openSample("unicode-test.pst", "test");
    EXPECT_EQ(store->root().itemCount(), 1u);
    EXPECT_EQ(store->root().item(0).subject, "Test");
}

}  // namespace
