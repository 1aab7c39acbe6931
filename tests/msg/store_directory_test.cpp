/*
 * Writes small trees of .msg, .eml and .vcf files into a temporary directory, opens the tree as a
 * store and checks what its folders and items give. Each directory below "s" is a folder and each
 * file in it an item, in the order of the names, which is why the files are numbered. Contents
 * come from the item file writer, so the tests need no samples. The store is opened after the
 * files are written, except where a test changes one on purpose.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory/directory_store.h"
#include "mapi/property_tags.h"
#include "support/msg/item_file_writer.h"
#include "support/temp_dir.h"

namespace {

namespace tags = outlook::mapi::tags;
using outlook::directory::openDirectoryStore;
using outlook::store::ItemKind;
using outlook::store::StoreError;

std::string contactFile(const std::string& name, const std::string& email) {
    msg_test::ItemFile file;
    file.properties = {msg_test::unicode(tags::kMessageClass, "IPM.Contact"),
                       msg_test::unicode(tags::kDisplayName, name)};
    // The e-mail address is a named property: a reader finds it by its name, and the id, in the
    // range from 0x8000 up that MAPI keeps for such properties, is only valid within the file.
    file.named = {{tags::kEmail1EmailAddress, msg_test::unicode(0x8000, email)}};
    return msg_test::write(file);
}

std::string errorOf(const outlook::store::Folder& folder, std::size_t index) {
    try {
        folder.item(index);
    } catch (const StoreError& error) {
        return error.what();
    }
    // Returned when the fetch succeeds, so that a comparison with the expected message fails and
    // shows why. An exception other than StoreError passes through and fails the test.
    return "(no error)";
}

TEST(StoreDirectory, item_files_are_items_beside_eml_files_one_file_one_item) {
    const testing_support::TempDir dir;
    msg_test::ItemFile withAttachment;
    withAttachment.properties = {msg_test::unicode(tags::kMessageClass, "IPM.Note"),
                                 msg_test::unicode(tags::kSubject, "Con adjunto")};
    // The attachment has a subject of its own, so the test fails if the reader takes a property
    // from the attachment instead of from the message.
    withAttachment.attachments = {{msg_test::unicode(tags::kSubject, "Adjunto")}};
    dir.write("s/Entrada/1.eml", "Subject: Texto\r\nFrom: Ana <ana@example.es>\r\n\r\nhola\r\n");
    dir.write("s/Entrada/2.MSG", msg_test::mailFile("IPM.Note.SMIME", "Firmado", "Luis", "cuerpo"));
    dir.write("s/Entrada/3.msg", msg_test::write(withAttachment));
    dir.write("s/Entrada/4.Msg",
              msg_test::mailFile("IPM.Schedule.Meeting.Request", "Reunión", "Eva", "a las diez"));
    dir.write("s/Entrada/.oculto.msg", msg_test::mailFile("IPM.Note", "oculto", "", ""));
    const auto store = openDirectoryStore(dir.path() / "s");
    const auto& inbox = store->root().folder(0);
    // Five files give four items: the name that starts with a dot is left out, while .msg, .MSG
    // and .Msg all count. This is an ASSERT because the indexes below depend on it.
    ASSERT_EQ(inbox.itemCount(), 4u);
    EXPECT_EQ(inbox.item(0).subject, "Texto");
    const auto signedMail = inbox.item(1);
    EXPECT_EQ(signedMail.kind, ItemKind::Mail);
    EXPECT_EQ(signedMail.subject, "Firmado");
    EXPECT_EQ(signedMail.senderName, "Luis");
    EXPECT_EQ(signedMail.body, "cuerpo");
    EXPECT_EQ(inbox.item(2).subject, "Con adjunto");
    EXPECT_EQ(inbox.item(3).kind, ItemKind::Meeting);
    EXPECT_EQ(inbox.item(3).senderName, "Eva");
}

TEST(StoreDirectory, an_unreadable_item_file_is_that_items_error_naming_the_file) {
    const testing_support::TempDir dir;
    // Plain text under an .msg name: the file still counts as an item, and only fetching it
    // throws, so the good file beside it stays readable.
    dir.write("s/Entrada/1.msg", "esto no es un archivo compuesto");
    dir.write("s/Entrada/2.msg", msg_test::mailFile("IPM.Note", "Bueno", "Ana", "sí"));
    const auto store = openDirectoryStore(dir.path() / "s");
    const auto& inbox = store->root().folder(0);
    ASSERT_EQ(inbox.itemCount(), 2u);
    EXPECT_EQ(errorOf(inbox, 0), "No se puede leer el elemento de Outlook " +
                                     (dir.path() / "s/Entrada/1.msg").string() +
                                     ": no es un archivo compuesto de Outlook, o su cabecera, sus "
                                     "tablas de sectores o su directorio están dañados");
    EXPECT_EQ(inbox.item(1).subject, "Bueno");
}

TEST(StoreDirectory, an_item_file_is_read_afresh_at_each_fetch) {
    const testing_support::TempDir dir;
    const auto file = dir.write("s/Entrada/1.msg", msg_test::mailFile("IPM.Note", "Antes", "", ""));
    const auto store = openDirectoryStore(dir.path() / "s");
    EXPECT_EQ(store->root().folder(0).item(0).subject, "Antes");
    // The same store object is used before and after the rewrite, so the new subject shows that no
    // record is kept from the first fetch.
    dir.write("s/Entrada/1.msg", msg_test::mailFile("IPM.Note", "Después", "", ""));
    EXPECT_EQ(store->root().folder(0).item(0).subject, "Después");
}

TEST(StoreDirectory, a_folder_of_contact_item_files_is_the_default_contacts_folder) {
    const testing_support::TempDir dir;
    dir.write("s/Correo/1.msg", msg_test::mailFile("IPM.Note", "x", "", ""));
    dir.write("s/Gente/a.msg", contactFile("Águeda Muñoz", "agueda@example.es"));
    // Gente mixes a contact with a mail and still wins over Correo, which has mail only, and over
    // Zeta, whose vCard is a contact too but comes later by name.
    dir.write("s/Gente/b.msg", msg_test::mailFile("IPM.Note", "y", "", ""));
    dir.write("s/Zeta/c.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zeta\r\nEND:VCARD\r\n");
    const auto store = openDirectoryStore(dir.path() / "s");
    const auto& contacts = store->defaultContactsFolder();
    EXPECT_EQ(contacts.name(), "Gente");
    const auto contact = contacts.item(0);
    EXPECT_EQ(contact.kind, ItemKind::Contact);
    EXPECT_EQ(contact.fullName, "Águeda Muñoz");
    EXPECT_EQ(contact.email1Address, "agueda@example.es");
}

TEST(StoreDirectory, item_files_of_mail_alone_give_no_contacts_folder) {
    const testing_support::TempDir dir;
    dir.write("s/Correo/1.msg", msg_test::mailFile("IPM.Note", "x", "", ""));
    // A damaged file must neither stop the store from opening nor pass for a contact.
    dir.write("s/Correo/2.msg", "dañado");
    const auto store = openDirectoryStore(dir.path() / "s");
    EXPECT_THROW(store->defaultContactsFolder(), StoreError);
}

}  // namespace
