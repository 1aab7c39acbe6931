/*
 * Round-trips stores through the writer and the reader. Each test describes a pst_writer::Store in
 * memory, mostly with folderOf() and mail(); the fixture's open() writes it to a new file,
 * installs a scripted password prompt and gives back the store the reader opens, which the test
 * compares with what it described. Two sets of types meet here: pst_writer's are what goes into
 * the file, outlook::store's are what comes out. OfflineStoreTest reuses the same open() for the
 * .ost format and runs its one test twice, with and without the subtree named.
 */
#include <gtest/gtest.h>

#include "pst/pst_store.h"
#include "pst_store/sample_pst.h"
#include "pst_writer.h"
#include "support/temp_dir.h"

// The .pst reader over files the writer makes, for what no sample file has: a store without a
// contacts folder, deep nesting, a large folder, and every field of every kind of item.
namespace {

using outlook::store::ItemKind;
using pst_writer::BodyKind;
using pst_writer::Folder;
using pst_writer::Item;

// Takes the items as a ready list; a test that wants them generated one by one sets Folder::items
// itself, as the ten-thousand-item test does.
Folder folderOf(std::string name, std::vector<Item> items) {
    Folder folder;
    folder.name = std::move(name);
    folder.items = pst_writer::itemsFrom(std::move(items));
    return folder;
}

// The sender and the size of 4321 are fixed, and tests below compare against these very values, so
// a change here must be made there too. The item's kind stays at the writer's default, which reads
// back as Mail.
Item mail(std::string subject, BodyKind kind, std::string body) {
    Item item;
    item.subject = std::move(subject);
    item.senderName = "Łucja Nowak";
    item.senderAddress = "lucja@example.pl";
    item.bodyKind = kind;
    item.body = std::move(body);
    item.size = 4321;
    return item;
}

class GeneratedStoreTest : public testing::Test {
protected:
    // The prompt is scripted with exactly one answer, the password or, by default, an empty
    // optional. It has to be installed before openPstStore runs and stay alive during the call,
    // hence the named local.
    std::shared_ptr<const outlook::store::Store> open(const pst_writer::Store& store,
                                                      std::optional<std::string> password = {}) {
        // The counter gives each call a file of its own, store0.pst, then store1.pst, so a test
        // can open several stores without overwriting one that is still in use.
        const auto file = m_dir.path() / ("store" + std::to_string(m_files++) + ".pst");
        pst_writer::writePst(file, store);
        pst_testing::PromptInstalled prompt(std::make_shared<pst_testing::ScriptedPrompt>(
            std::vector<std::optional<std::string>>{std::move(password)}));
        return outlook::pst::openPstStore(file);
    }

    // A member rather than a local of open(), so that the directory outlasts the returned store:
    // locals of the test body are destroyed before the fixture is.
    testing_support::TempDir m_dir;
    int m_files = 0;
};

TEST_F(GeneratedStoreTest, store_without_contacts_folder_says_so) {
    pst_writer::Store store;
    store.top.subfolders.push_back(folderOf("Inbox", {mail("hello", BodyKind::Plain, "text")}));
    const auto opened = open(store);
    // A try block instead of EXPECT_THROW, since the message matters as well as the type. An
    // exception of another type passes the handler and GoogleTest reports it as a failure.
    try {
        opened->defaultContactsFolder();
        FAIL() << "a store without a contacts folder gave one";
    } catch (const outlook::store::StoreError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("no tiene carpeta de contactos. Las listas de "
                            "carpetas están completas"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(GeneratedStoreTest, fifty_nested_levels_are_all_listed) {
    pst_writer::Store store;
    Folder deepest = folderOf("Level 50", {mail("at the bottom", BodyKind::Plain, "deep")});
    // Builds from the bottom up: each round wraps the tree so far in a new parent, so Level 49
    // receives Level 50, and after the last round deepest is Level 1 with the other 49 inside it.
    for (int level = 49; level >= 1; --level) {
        Folder parent = folderOf("Level " + std::to_string(level), {});
        parent.subfolders.push_back(std::move(deepest));
        // deepest was moved from on the line before and must be given a new value before the next
        // round uses it.
        deepest = std::move(parent);
    }
    store.top.subfolders.push_back(std::move(deepest));
    const auto opened = open(store);
    const outlook::store::Folder* folder = &opened->root();
    for (int level = 1; level <= 50; ++level) {
        // Fatal, since folder(0) on the next line needs a subfolder to exist.
        ASSERT_EQ(folder->folderCount(), 1u) << "level " << level;
        folder = &folder->folder(0);
        EXPECT_EQ(folder->name(), "Level " + std::to_string(level));
    }
    ASSERT_EQ(folder->itemCount(), 1u);
    EXPECT_EQ(folder->item(0).subject, "at the bottom");
}

TEST_F(GeneratedStoreTest, ten_thousand_items_in_one_folder_keep_their_order) {
    constexpr std::size_t kItems = 10000;
    pst_writer::Store store;
    Folder inbox;
    inbox.name = "Inbox";
    // A count and a function from index to item, so the test need not build a list of 10000 items
    // first.
    inbox.items = {kItems, [](std::size_t i) {
                       return mail("Nachricht " + std::to_string(i), BodyKind::Plain,
                                   "body " + std::to_string(i));
                   }};
    store.top.subfolders.push_back(std::move(inbox));
    const auto opened = open(store);
    const auto& folder = pst_testing::subfolderNamed(opened->root(), "Inbox");
    ASSERT_EQ(folder.itemCount(), kItems);
    // The first, a middle and the last index: 0, 4999 and 9999.
    for (const std::size_t i : {std::size_t(0), std::size_t(4999), kItems - 1}) {
        const auto record = folder.item(i);
        EXPECT_EQ(record.subject, "Nachricht " + std::to_string(i));
        EXPECT_EQ(record.body, "body " + std::to_string(i));
    }
}

// A folder's sub-items in libpff's tree hold its subfolders beside its items; the items must
// still come in the folder's own order, whichever order they are asked for in.
TEST_F(GeneratedStoreTest, items_beside_subfolders_keep_their_order) {
    // Bodies are b0, b1 and so on in each folder alike; only the subject's prefix tells which
    // folder an item came from.
    const auto mails = [](const std::string& prefix, int count) {
        std::vector<Item> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(
                mail(prefix + std::to_string(i), BodyKind::Plain, "b" + std::to_string(i)));
        }
        return items;
    };
    pst_writer::Store store;
    Folder inbox = folderOf("Inbox", mails("inbox ", 6));
    inbox.subfolders.push_back(folderOf("First", mails("first ", 4)));
    inbox.subfolders.push_back(folderOf("Second", mails("second ", 3)));
    store.top.subfolders.push_back(std::move(inbox));
    const auto opened = open(store);
    const auto& parent = pst_testing::subfolderNamed(opened->root(), "Inbox");
    struct Case {
        const outlook::store::Folder* folder;
        std::string prefix;
        std::size_t count;
    };
    for (const Case& c : {Case{&parent, "inbox ", 6}, Case{&parent.folder(0), "first ", 4},
                          Case{&parent.folder(1), "second ", 3}}) {
        ASSERT_EQ(c.folder->itemCount(), c.count) << c.prefix;
        // Backwards first, then forwards over what was kept.
        for (std::size_t i = c.count; i-- > 0;) {
            // The loop condition compares before it decrements: with a count of 3 the body sees 2,
            // 1 and 0, and never the wrapped value the unsigned index ends on.
            EXPECT_EQ(c.folder->item(i).subject, c.prefix + std::to_string(i));
        }
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(c.folder->item(i).body, "b" + std::to_string(i)) << c.prefix;
        }
    }
}

TEST_F(GeneratedStoreTest, every_field_is_read_as_written) {
    pst_writer::Store store;
    store.encryption = pst_writer::Encryption::High;
    store.top.subfolders.push_back(folderOf(
        "Inbox",
        {mail("plain", BodyKind::Plain, "Grüße 日本"),
         mail("html", BodyKind::Html, "<html><body><p>Grüße</p></body></html>"),
         mail("rtf", BodyKind::Rtf, "{\\rtf1\\ansi\\deff0 Hello \\b rich\\b0  text\\par }")}));
    Item contact;
    contact.kind = pst_writer::ItemKind::Contact;
    contact.fullName = "Ана Иванова";
    contact.email1Address = "ana@example.ru";
    contact.mobileTelephoneNumber = "+7 900 000 0001";
    contact.businessTelephoneNumber = "+7 495 000 0002";
    contact.homeTelephoneNumber = "+7 495 000 0003";
    contact.personalHomePage = "https://example.ru/ana";
    // The braces copy contact into the list, so the original is still whole for the comparisons at
    // the end.
    Folder contacts = folderOf("Kontakte", {contact});
    contacts.containerClass = "IPF.Contact";
    // Together with the German name this shows that defaultContactsFolder() does not depend on the
    // folder being called "Contacts".
    contacts.defaultContacts = true;
    store.top.subfolders.push_back(std::move(contacts));
    Folder hidden = folderOf("Quick Step Settings", {});
    hidden.hidden = true;
    store.top.subfolders.push_back(std::move(hidden));

    const auto opened = open(store);
    EXPECT_EQ(pst_testing::subfolderNames(opened->root()),
              (std::vector<std::string>{"Inbox", "Kontakte"}));
    const auto& inbox = pst_testing::subfolderNamed(opened->root(), "Inbox");
    ASSERT_EQ(inbox.itemCount(), 3u);
    // The text expected from each kind of body. HTML loses its tags. In RTF one space after a
    // control word only ends that word, so of the two spaces after \b0 one remains, giving "Hello
    // rich text" with single spaces.
    const std::vector<std::string> bodies{"Grüße 日本", "Grüße", "Hello rich text"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto record = inbox.item(i);
        EXPECT_EQ(record.kind, ItemKind::Mail);
        EXPECT_EQ(record.senderName, "Łucja Nowak");
        EXPECT_EQ(record.size, 4321);
        // Compares only the start, as long in bytes as the expected text, so whatever follows it,
        // such as a closing line break, does not matter. A shorter body gives a shorter substring
        // and fails without throwing.
        EXPECT_EQ(record.body.substr(0, bodies[i].size()), bodies[i]) << record.body;
    }
    const auto& folder = opened->defaultContactsFolder();
    EXPECT_EQ(folder.name(), "Kontakte");
    const auto record = folder.item(0);
    EXPECT_EQ(record.kind, ItemKind::Contact);
    EXPECT_EQ(record.fullName, contact.fullName);
    EXPECT_EQ(record.email1Address, contact.email1Address);
    EXPECT_EQ(record.mobileTelephoneNumber, contact.mobileTelephoneNumber);
    EXPECT_EQ(record.businessTelephoneNumber, contact.businessTelephoneNumber);
    EXPECT_EQ(record.homeTelephoneNumber, contact.homeTelephoneNumber);
    EXPECT_EQ(record.personalHomePage, contact.personalHomePage);
}

TEST_F(GeneratedStoreTest, password_is_asked_for_and_checked) {
    pst_writer::Store store;
    store.password = "Kennwort";
    store.top.subfolders.push_back(folderOf("Inbox", {}));
    EXPECT_EQ(pst_testing::subfolderNames(open(store, "Kennwort")->root()),
              std::vector<std::string>{"Inbox"});
    // The single scripted answer is wrong, and opening must then end in a StoreError, not in a
    // store without folders.
    EXPECT_THROW(open(store, "falsch"), outlook::store::StoreError);
}

}  // namespace

namespace {

// An .ost as Outlook 2013 and later write them, whose message store names its IPM subtree or,
// as Outlook.com's do, does not: the mailbox's folders either way, its hidden ones left out, the
// contacts folder the Inbox names, meeting answers with their sender.
class OfflineStoreTest : public GeneratedStoreTest, public testing::WithParamInterface<bool> {};

TEST_P(OfflineStoreTest, shows_the_mailbox_and_its_contacts_folder) {
    pst_writer::Store store;
    // open() still names the file .pst, so the extension gives the reader no hint of the format.
    store.format = pst_writer::FileFormat::Ost;
    store.encryption = pst_writer::Encryption::None;
    store.namesIpmSubtree = GetParam();
    store.top.name = "IPM_SUBTREE";
    Item answer = mail("Aceptado: presupuesto", BodyKind::Html, "<p>De acuerdo</p>");
    answer.kind = pst_writer::ItemKind::Meeting;
    answer.messageClass = "IPM.Schedule.Meeting.Resp.Pos";
    // The answer goes in second and is therefore read back as item(1) below.
    Folder inbox = folderOf("Inbox", {mail("hola", BodyKind::Plain, "texto"), answer});
    inbox.inbox = true;
    Folder settings = folderOf("Quick Step Settings", {});
    settings.hidden = true;
    Item contact;
    contact.kind = pst_writer::ItemKind::Contact;
    contact.fullName = "Ana Díaz";
    Folder contacts = folderOf("Contacts", {contact});
    contacts.containerClass = "IPF.Contact";
    contacts.defaultContacts = true;
    // The hidden folder stands between the two visible ones, so the expected list also shows that
    // leaving it out keeps the others in order.
    store.top.subfolders = {std::move(inbox), std::move(settings), std::move(contacts)};
    const auto opened = open(store);

    EXPECT_EQ(pst_testing::subfolderNames(opened->root()),
              (std::vector<std::string>{"Inbox", "Contacts"}));
    const auto& items = pst_testing::subfolderNamed(opened->root(), "Inbox");
    ASSERT_EQ(items.itemCount(), 2u);
    const auto meeting = items.item(1);
    EXPECT_EQ(meeting.kind, ItemKind::Meeting);
    EXPECT_EQ(meeting.senderName, "Łucja Nowak");
    EXPECT_EQ(meeting.body, "De acuerdo");
    EXPECT_EQ(opened->defaultContactsFolder().name(), "Contacts");
    EXPECT_EQ(opened->defaultContactsFolder().item(0).fullName, "Ana Díaz");
}

INSTANTIATE_TEST_SUITE_P(StoreNamingTheSubtree, OfflineStoreTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "named" : "not_named";
                         });

}  // namespace
