/*
 * Opens the demo store from the source tree and checks its folder tree, its default contacts
 * folder and how many items of each kind it holds. The numbers are tied to the committed files, so
 * a change to the demo data has to be matched here.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory/directory_store.h"

namespace {

using outlook::store::ItemKind;

// The committed demo store is what the program is shown with; it must stay whole and readable.
TEST(DemoStore, every_item_of_the_demo_store_reads) {
    const auto store = outlook::directory::openDirectoryStore(std::string(TAVIMOR_SOURCE_DIR) +
                                                              "/demo/Carpetas personales");
    const auto& root = store->root();
    EXPECT_EQ(root.name(), "Carpetas personales");
    ASSERT_EQ(root.folderCount(), 3u);
    EXPECT_EQ(root.folder(0).name(), "Bandeja de entrada");
    EXPECT_EQ(root.folder(0).folder(0).name(), "Proyectos");
    EXPECT_EQ(root.folder(1).name(), "Contactos");
    EXPECT_EQ(root.folder(2).name(), "Elementos enviados");
    // Compares addresses: the default contacts folder must be the very object in the tree.
    EXPECT_EQ(&store->defaultContactsFolder(), &root.folder(1));

    int contacts = 0, lists = 0, mails = 0, presupuesto = 0;
    // Does not go down into subfolders, which is why Proyectos gets a call of its own below.
    const auto count = [&](const outlook::store::Folder& folder) {
        for (std::size_t i = 0; i < folder.itemCount(); ++i) {
            const auto item = folder.item(i);
            EXPECT_FALSE(item.subject.empty()) << folder.name() << " " << i;
            contacts += item.kind == ItemKind::Contact;
            lists += item.kind == ItemKind::DistributionList;
            mails += item.kind == ItemKind::Mail;
            // Adds at most one per item, and only for the lower-case spelling.
            presupuesto += (item.subject + item.body).find("presupuesto") != std::string::npos;
        }
    };
    count(root.folder(0));
    count(root.folder(0).folder(0));
    count(root.folder(1));
    count(root.folder(2));
    EXPECT_EQ(contacts, 12);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(mails, 32);
    EXPECT_GE(presupuesto, 5);
}

}  // namespace
