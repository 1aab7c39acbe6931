/*
 * Opens sample data files and checks what the store reports about contacts: the fields of each
 * record, its size, and which folder counts as the default for contacts. Expected values sit in
 * tables that are matched to items by their position in the folder, so the folder's order is part
 * of what is checked. Distribution lists are checked beside contacts to keep the two kinds apart.
 * A file without a contacts folder has to give an error that names it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "pst_store/sample_pst.h"

namespace {

using outlook::store::ItemKind;
using outlook::store::ItemRecord;
using pst_testing::openSample;
using pst_testing::subfolderNamed;

// Expected values for one contact. index is its place in the Contacts folder, and an empty string
// means that the record must have that field empty, not that the check is left out.
struct ContactCase {
    std::size_t index;
    const char* fullName;
    const char* email1;
    const char* mobile;
    const char* business;
    const char* home;
    const char* homePage;
    // Lets GoogleTest print a case by the contact's name.
    friend void PrintTo(const ContactCase& c, std::ostream* out) { *out << c.fullName; }
};

// As readpst (libpst) exports the same contacts, but for the full name: readpst's FN is the
// "file under" name, which the first three contacts lack; their display name is set. The
// doubled phone numbers are what the file holds.
const ContactCase kSampleContacts[] = {
    {0, "Sebastian Wright", "SebastianWright@dayrep.com", "", "", "", ""},
    {1, "Wichert Kroos", "WichertKroos@teleworm.us", "", "", "", ""},
    {2, "Christoffer van de Meeberg", "ChristoffervandeMeeberg@teleworm.us", "", "", "", ""},
    {3, "Margaret J. Tolle", "MargaretJTolle@dayrep.com", "(925)599-3355(925)599-3355",
     "(08)9080-1183", "", ""},
    {4, "Matthew R. Wilcox", "", "", "0650 675 73 300650 675 73 30", "(661)387-5382(661)387-5382",
     ""},
    {5, "Bertha A. Buell", "BerthaABuell@armyspy.com", "", "", "", "B2BTies.com"},
};

class ContactItemsTest : public pst_testing::SamplePstTest {};

TEST_F(ContactItemsTest, contact_fields_come_from_their_mapi_properties) {
    const auto store = openSample("sample-contacts.pst");
    const auto& contacts = subfolderNamed(store->root(), "Contacts");
    // The count is settled first, so that the rows below neither miss a contact nor ask for one
    // past the end.
    ASSERT_EQ(contacts.itemCount(), std::size(kSampleContacts));
    for (const ContactCase& c : kSampleContacts) {
        SCOPED_TRACE(c.fullName);
        // The record is fetched once by value and all the fields are compared on it, with the
        // contact's name in the trace of a failure.
        const ItemRecord record = contacts.item(c.index);
        EXPECT_EQ(record.kind, ItemKind::Contact);
        EXPECT_EQ(record.fullName, c.fullName);
        EXPECT_EQ(record.subject, c.fullName) << "the subject as the file holds it";
        EXPECT_EQ(record.email1Address, c.email1);
        EXPECT_EQ(record.mobileTelephoneNumber, c.mobile);
        EXPECT_EQ(record.businessTelephoneNumber, c.business);
        EXPECT_EQ(record.homeTelephoneNumber, c.home);
        EXPECT_EQ(record.personalHomePage, c.homePage);
        // These contacts have no notes, so an empty body is right for each of them.
        EXPECT_EQ(record.body, "");
        EXPECT_TRUE(record.senderName.empty()) << "contacts have no sender";
    }
}

// Sizes are listed in the folder's item order: item 3, Margaret J. Tolle, must report 1058.
TEST_F(ContactItemsTest, message_size_is_the_pr_message_size_of_the_item) {
    const auto store = openSample("sample-contacts.pst");
    const auto& contacts = subfolderNamed(store->root(), "Contacts");
    // The sizes pffexport reports for the same six contacts.
    const double sizes[] = {576, 582, 836, 1058, 662, 976};
    for (std::size_t i = 0; i < std::size(sizes); ++i) EXPECT_EQ(contacts.item(i).size, sizes[i]);
}

// The folder holds a list and a contact side by side, so the kind has to come from each item and
// not from the folder that contains it.
TEST_F(ContactItemsTest, distribution_list_is_its_own_kind_beside_the_contacts) {
    const auto store = openSample("dist-list.pst");
    const auto& contacts = subfolderNamed(store->root(), "Contacts");
    ASSERT_EQ(contacts.itemCount(), 2u);
    const ItemRecord list = contacts.item(0);
    EXPECT_EQ(list.kind, ItemKind::DistributionList);
    EXPECT_EQ(list.subject, "test dist list");
    // The list does have a subject, "test dist list", and it must not be copied into the full
    // name.
    EXPECT_EQ(list.fullName, "") << "contact fields belong to contacts only";
    const ItemRecord contact = contacts.item(1);
    EXPECT_EQ(contact.kind, ItemKind::Contact);
    EXPECT_EQ(contact.fullName, "contact name 1");
    EXPECT_EQ(contact.email1Address, "contact1@rjohnson.id.au");
}

// A sample file, the folder expected from it and the rule that leads there; why is printed when
// the check fails.
struct ContactsFolderCase {
    const char* file;
    const char* folder;
    const char* why;
    friend void PrintTo(const ContactsFolderCase& c, std::ostream* out) { *out << c.file; }
};

class DefaultContactsFolderTest : public pst_testing::SamplePstTest,
                                  public testing::WithParamInterface<ContactsFolderCase> {};

// The samples cover the ways to a result: an entry id that names a folder of this file, an id that
// belongs to another store, and no id at all. In the last two the folder's class decides.
TEST_P(DefaultContactsFolderTest, finds_the_folder_the_file_marks_or_the_first_of_contact_class) {
    const auto store = openSample(GetParam().file);
    EXPECT_EQ(store->defaultContactsFolder().name(), GetParam().folder) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    SampleFiles, DefaultContactsFolderTest,
    testing::Values(
        ContactsFolderCase{"sample-contacts.pst", "Contacts",
                           "named by the file's contacts entry id, though of class IPF.Note"},
        ContactsFolderCase{"dist-list.pst", "Contacts", "named by the contacts entry id"},
        ContactsFolderCase{"outlook.pst", "Contacts",
                           "its entry id names another store's folder; the IPF.Contact folder"},
        ContactsFolderCase{
            "backup.pst", "Contacts",
            "no entry id; the first visible IPF.Contact folder in the file's order"}),
    [](const testing::TestParamInfo<ContactsFolderCase>& param) {
        // The file names contain dots and hyphens, which GoogleTest does not accept in test names,
        // so they are converted first.
        return pst_testing::testName(param.param.file);
    });

TEST_F(ContactItemsTest, store_without_contacts_folder_says_so) {
    const auto store = openSample("four-nesting-levels.pst");
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well as the
    // type.
    try {
        store->defaultContactsFolder();
        // Reached when no error was thrown; without it the test would pass having checked nothing.
        FAIL() << "four-nesting-levels.pst has no contacts folder";
    } catch (const outlook::store::StoreError& error) {
        // The user may have several data files open, so the message must say which one lacks the
        // folder.
        EXPECT_NE(std::string(error.what()).find("four-nesting-levels.pst"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("no tiene carpeta de contactos"),
                  std::string::npos);
    }
}

}  // namespace
