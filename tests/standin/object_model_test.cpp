#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "com/automation.h"
#include "com/com_runtime.h"
#include "com/dispatch_object.h"
#include "com/ole_error.h"
#include "server/server_registration.h"
#include "standin/standin_fixture.h"
#include "store/password_prompt.h"
#include "text/code_page.h"

namespace {

// Gives a UTF-8 literal the form in which the client receives text, so that accented names can be
// compared byte for byte.
std::string cp1252(std::string_view utf8) {
    return text::toCodePage(text::utf8ToUtf16(utf8));
}

// Runs the call and gives the error's description, or "(no error)", so a call that wrongly
// succeeds shows as a mismatch. Only automation errors are caught; another exception ends the test
// as a failure.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const com::OleError& error) {
        // The client gives the text in the system's code page; the expectations are UTF-8.
        return text::utf16ToUtf8(text::fromCodePage(error.what()));
    }
    return "(no error)";
}

// Adds a folder's name before going into its subfolders, which gives the depth-first order the
// tests expect. Collections count from 1, hence the loop's bounds, and an empty one ends the
// recursion.
void walk(const com::Variant& folders, std::vector<std::string>& names) {
    const int n = folders.get("Count").toInt();
    for (int i = 1; i <= n; ++i) {
        names.push_back(folders.get("Item", {i}).get("Name").toText());
        walk(folders.get("Item", {i}).get("Folders"), names);
    }
}

TEST_F(StandInTest, walks_every_folder_of_every_store_depth_first) {
    writeSampleStore();
    m_dir.write("stores/Archivo/Viejo/001.eml", mail("a@b.es", "x", "y"));
    // The comment line and the empty line must not count as stores, and the two stores must come
    // in the order of their lines.
    writeProfile("../../stores/Carpetas personales\n# a comment\n\n../../stores/Archivo\n");
    std::vector<std::string> names;
    walk(connect().get("Folders"), names);
    // The list is flat, but "Proyectos" lies within "Bandeja de entrada": the first store itself
    // has three folders, as the range error tested further down says.
    const std::vector<std::string> expected = {"Carpetas personales",
                                               "Bandeja de entrada",
                                               "Proyectos",
                                               "Contactos",
                                               "Elementos enviados",
                                               "Archivo",
                                               "Viejo"};
    EXPECT_EQ(names, expected);
}

TEST_F(StandInTest, reads_contact_and_mail_members_by_name_in_any_case) {
    writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    const com::Variant ns = connect();
    const com::Variant contacts =
        ns.call("folders", {"Carpetas personales"}).call("folders", {"Contactos"});
    EXPECT_EQ(contacts.get("items").get("count").toInt(), 2);
    // Giving Items an index fetches the item at once, the short form of Items.Item(1). It works
    // both as a method call, as here, and as a property with an argument, as with the inbox below.
    const com::Variant first = contacts.call("items", {1});
    EXPECT_EQ(first.get("FullName").toText(), cp1252("Águeda Muñoz"));
    EXPECT_EQ(first.get("EMAIL1ADDRESS").toText(), "agueda@example.es");
    // A member the kind has but the card leaves unset is an empty text, not a failure.
    EXPECT_EQ(contacts.call("items", {2}).get("Email1Address").toText(), "");
    EXPECT_EQ(contacts.call("items", {2}).get("HomeTelephoneNumber").toText(), "");

    // Goes by number to the first folder of the first store, the same inbox that other tests reach
    // by name.
    const com::Variant inbox = ns.get("Folders").get("Item", {1}).get("Folders").get("Item", {1});
    const com::Variant message = inbox.get("Items", {1});
    EXPECT_EQ(message.get("Subject").toText(), "Presupuesto");
    EXPECT_EQ(message.get("sendername").toText(), cp1252("Luis Pérez"));
    EXPECT_EQ(message.get("Body").toText(), "Hola,\r\nadjunto.\r\n");
    EXPECT_GT(message.get("Size").toDouble(), 50.0);
    EXPECT_EQ(inbox.get("Items", {2}).get("SenderName").toText(), "ana@example.es");
}

TEST_F(StandInTest, folder_converts_to_its_name_and_default_contacts_folder_is_found) {
    writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    // 10 is Outlook's olFolderContacts. The folder object is turned into text without naming a
    // member, which uses its default one, the name.
    EXPECT_EQ(connect().call("GetDefaultFolder", {10}).toText(), "Contactos");
}

TEST_F(StandInTest, application_name_is_outlook) {
    // The store named does not exist, and the application can still be created and asked its name:
    // the profile matters only once the namespace is connected.
    writeProfile("../../stores/x\n");
    EXPECT_TRUE(com::createOleObject("Outlook.Application").get("name").equalsText("Outlook"));
}

TEST_F(StandInTest, members_a_kind_lacks_are_not_supported) {
    writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    const com::Variant ns = connect();
    const com::Variant contact = ns.call("folders", {"Carpetas personales"})
                                     .call("folders", {"Contactos"})
                                     .call("items", {1});
    // A mail has this member and a contact does not, so asking for it is an error, unlike a member
    // that the contact has but leaves empty. The misspelt name below fails with the same wording,
    // that of the client's automation layer.
    EXPECT_EQ(messageOf([&] { contact.get("SenderName"); }),
              "Method 'SenderName' not supported by automation object");
    EXPECT_EQ(messageOf([&] { ns.get("Foldres"); }),
              "Method 'Foldres' not supported by automation object");
}

TEST_F(StandInTest, failures_carry_clear_descriptions) {
    writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    const com::Variant ns = connect();
    const com::Variant store = ns.call("folders", {"Carpetas personales"});
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    // The calls are kept as functions and run later, in the loop below. They refer to ns and store
    // by reference, which works because both outlive the list.
    const std::vector<Case> cases = {
        {"folder index", [&] { store.get("Folders").get("Item", {9}); },
         "El índice de carpeta 9 está fuera de rango: la carpeta \"Carpetas personales\" tiene 3 "
         "carpetas"},
        {"folder name", [&] { store.call("folders", {"Contactoz"}); },
         "La carpeta \"Contactoz\" no existe en la carpeta \"Carpetas personales\""},
        {"store name", [&] { ns.call("folders", {"Otro"}); },
         "La carpeta \"Otro\" no existe en el perfil"},
        {"item index", [&] { store.call("folders", {"Contactos"}).call("items", {3}); },
         "El índice de elemento 3 está fuera de rango: la carpeta \"Contactos\" tiene 2 elementos"},
        {"not an object", [&] { com::Variant().get("Name"); },
         "Variant does not reference an automation object"},
        {"default folder", [&] { ns.call("GetDefaultFolder", {6}); },
         "La carpeta predeterminada 6 no está disponible: este Outlook solo tiene la de contactos "
         "(10)"},
    };
    // All cases share one connection, so each also shows that the failures before it left the
    // objects usable.
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.call), c.message) << c.what;
}

TEST_F(StandInTest, folder_names_match_without_regard_to_case) {
    writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    EXPECT_EQ(
        connect().call("folders", {"CARPETAS PERSONALES"}).call("folders", {"contactos"}).toText(),
        "Contactos");
}

TEST_F(StandInTest, an_absent_outlook_is_an_invalid_class_string) {
    // The registration is shared by the whole process, so it has to be restored below or later
    // tests would find no Outlook. That line is reached because messageOf catches the error.
    outlook::server::unregisterServer();
    EXPECT_EQ(messageOf([] { com::createOleObject("Outlook.Application"); }),
              "Invalid class string");
    outlook::server::registerServer();
}

TEST_F(StandInTest, a_missing_profile_or_store_fails_the_namespace_saying_why) {
    // The profile's full path is part of two of the messages. The file does not exist yet, which
    // is the first of the four failures tried.
    const std::string profile = (m_dir.path() / "config/quendral-tavimor/profile").string();
    EXPECT_EQ(messageOf([&] { connect(); }),
              "No hay perfil de Outlook predeterminado: el archivo \"" + profile +
                  "\" no existe. Añada sus archivos de datos o carpetas de almacén con \"Perfil de "
                  "Quendral Tavimor\"");
    // A profile with nothing but a comment exists but names no store, which is told apart from a
    // missing one.
    writeProfile("# nothing\n");
    EXPECT_EQ(messageOf([&] { connect(); }),
              "El perfil de Outlook predeterminado \"" + profile +
                  "\" no tiene ningún almacén. Añada uno con \"Perfil de Quendral Tavimor\"");
    // The message must give the path worked out from the profile's folder, without the "../../" of
    // the line.
    writeProfile("../../stores/Nada\n");
    EXPECT_EQ(messageOf([&] { connect(); }),
              "El almacén \"" + (m_dir.path() / "stores/Nada").string() +
                  "\" del perfil de Outlook no existe. Corrija el perfil con \"Perfil de Quendral "
                  "Tavimor\"");
    // This one exists, so it fails for what it is: a plain file that is not a data file.
    m_dir.write("stores/notas.txt", "nada");
    writeProfile("../../stores/notas.txt\n");
    EXPECT_EQ(messageOf([&] { connect(); }),
              "El almacén \"" + (m_dir.path() / "stores/notas.txt").string() +
                  "\" del perfil de Outlook no es ni una carpeta de almacén ni un archivo .pst u "
                  ".ost. Corrija el perfil con \"Perfil de Quendral Tavimor\"");
}

TEST_F(StandInTest, a_store_without_vcards_has_no_default_contacts_folder) {
    // Mail alone, so no folder qualifies as the contacts folder. The connection itself succeeds,
    // and the failure comes only when that folder is asked for.
    m_dir.write("stores/Correo/Entrada/1.eml", mail("a@b.es", "x", "y"));
    writeProfile("../../stores/Correo\n");
    EXPECT_EQ(messageOf([&] { connect().call("GetDefaultFolder", {10}); }),
              "El almacén predeterminado \"Correo\" (carpeta de almacén " +
                  (m_dir.path() / "stores/Correo").string() +
                  ", sin ninguna carpeta con archivos .vcf ni contactos .msg) no tiene carpeta de "
                  "contactos. Las "
                  "listas de carpetas están completas: elija en ellas la carpeta de contactos que "
                  "quiera exportar");
}

TEST_F(StandInTest, a_changed_store_is_read_again_at_the_next_connection) {
    const auto store = writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    // Each call connects anew and lets go of every object it used by the time it returns, so the
    // second count cannot come from a collection still held from the first.
    const auto inboxCount = [&] {
        return connect()
            .call("folders", {"Carpetas personales"})
            .call("folders", {"Bandeja de entrada"})
            .get("Items")
            .get("Count")
            .toInt();
    };
    EXPECT_EQ(inboxCount(), 2);
    m_dir.write(store / "Bandeja de entrada" / "003.eml", mail("a@b.es", "Nuevo", "z"));
    EXPECT_EQ(inboxCount(), 3);
}

TEST_F(StandInTest, a_damaged_item_fails_only_its_own_members) {
    const auto store = writeSampleStore();
    // The card lacks its END:VCARD line, which makes it unreadable as a whole even though the name
    // in it is complete.
    m_dir.write(store / "Contactos" / "roto.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sin fin\r\n");
    writeProfile("../../stores/Carpetas personales\n");
    const com::Variant items = connect()
                                   .call("folders", {"Carpetas personales"})
                                   .call("folders", {"Contactos"})
                                   .get("Items");
    // The damaged card is counted and stands third, after the two cards of the sample store.
    ASSERT_EQ(items.get("Count").toInt(), 3);
    const com::Variant damaged = items.get("Item", {3});
    // The item can be fetched; the error comes with its members and must say which file is to
    // blame.
    EXPECT_NE(messageOf([&] { damaged.get("FullName"); }).find("roto.vcf"), std::string::npos);
    EXPECT_EQ(items.get("Item", {1}).get("FullName").toText(), cp1252("Águeda Muñoz"));
}

TEST_F(StandInTest, no_object_outlives_the_values_that_hold_it) {
    writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    // The count covers the whole process, so the test compares with where it started and does not
    // expect zero.
    const std::size_t before = com::DispatchObject::liveObjects();
    {
        com::Variant ns = connect();
        std::vector<std::string> names;
        walk(ns.get("Folders"), names);
        // The failing call is there for its side effect: an error on the way must not leave an
        // object behind. The text it returns is of no interest.
        messageOf([&] { ns.call("folders", {"Otro"}); });
        ns.clear();
        // Checked while the emptied ns is still in scope: clearing the value is enough to free
        // everything reached through it, and the names collected are plain text.
        EXPECT_EQ(com::DispatchObject::liveObjects(), before);
    }
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

// The window asks for Folders.Item(i) and its Items afresh several times for each e-mail.
TEST_F(StandInTest, a_folder_and_its_collections_are_the_same_objects_at_every_ask) {
    writeSampleStore();
    writeProfile("../../stores/Carpetas personales\n");
    const std::size_t before = com::DispatchObject::liveObjects();
    {
        const com::Variant ns = connect();
        const com::Variant stores = ns.get("Folders");
        // object() gives the address of the object behind the value. Since stores still holds its
        // object, an equal address means the same object and not a new one in the place of a freed
        // one.
        EXPECT_EQ(ns.get("Folders").object(), stores.object());
        const com::Variant store = stores.get("Item", {1});
        EXPECT_EQ(stores.get("Item", {1}).object(), store.object());
        // Reaching the store by name, in another case, must lead to the same object as reaching it
        // by number.
        EXPECT_EQ(stores.call("Item", {"carpetas PERSONALES"}).object(), store.object());
        const com::Variant inbox = store.get("Folders").get("Item", {1});
        ASSERT_EQ(inbox.get("Name").toText(), "Bandeja de entrada");
        EXPECT_EQ(store.call("folders", {"Bandeja de entrada"}).object(), inbox.object());
        // Both values live until the comparison is done, so the addresses are equal only if the
        // folder keeps one collection.
        EXPECT_EQ(inbox.get("Items").object(), inbox.get("Items").object());
        // Items are read afresh at every fetch, as a store changed meanwhile must show.
        EXPECT_NE(inbox.get("Items", {1}).object(), nullptr);
        // Taken after the folders and collections in question have been asked for once, so the
        // rounds that follow must find them all made and add none.
        const std::size_t held = com::DispatchObject::liveObjects();
        for (int round = 0; round < 3; ++round) {
            stores.get("Item", {1}).get("Folders").get("Item", {1}).get("Items").get("Count");
        }
        EXPECT_EQ(com::DispatchObject::liveObjects(), held);
    }
    // What a folder keeps for later asks must go with the last value that refers to it. Objects
    // holding each other in a ring would still be counted here.
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

TEST_F(StandInTest, creating_the_application_before_com_is_initialised_fails_as_on_windows) {
    // Undoes the initialisation that the test began with, so that creating the object fails in the
    // way a client that forgot it would see.
    com::CoUninitialize();
    EXPECT_EQ(messageOf([] { com::createOleObject("Outlook.Application"); }),
              "CoInitialize has not been called");
    // Puts back what was undone above, so that the clean-up and the later tests find COM
    // initialised.
    ASSERT_TRUE(com::SUCCEEDED(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED)));
}

}  // namespace

namespace {

TEST_F(StandInTest, the_demo_profile_serves_its_store_through_the_layer) {
    // Points the configuration at the demo kept in the source tree in place of a profile written
    // for the test, so the files shipped with it are what is read here.
    setenv("XDG_CONFIG_HOME", TAVIMOR_SOURCE_DIR "/demo/config", 1);
    const com::Variant ns = connect();
    std::vector<std::string> names;
    walk(ns.get("Folders"), names);
    const std::vector<std::string> expected = {"Carpetas personales", "Bandeja de entrada",
                                               "Proyectos", "Contactos", "Elementos enviados"};
    EXPECT_EQ(names, expected);
    const com::Variant contacts = ns.call("GetDefaultFolder", {10});
    EXPECT_EQ(contacts.toText(), "Contactos");
    const com::Variant first = contacts.call("items", {1});
    // Only that there is a name is checked, not which one, so the demo's texts can be edited
    // without touching this test. Its folders, in contrast, are fixed by the list above.
    EXPECT_FALSE(first.get("FullName").toText().empty());
    const com::Variant inbox =
        ns.call("folders", {"Carpetas personales"}).call("folders", {"Bandeja de entrada"});
    EXPECT_GT(inbox.get("Items").get("count").toInt(), 0);
    EXPECT_FALSE(inbox.get("Items", {1}).get("Subject").toText().empty());
}

// The stand-in has no window of its own: only a program with one hands it a password prompt.
TEST_F(StandInTest, without_a_prompt_a_protected_data_file_is_refused_as_not_given_every_time) {
    const std::filesystem::path sample = TAVIMOR_SAMPLE_PST_DIR "/password.pst";
    if (!std::filesystem::is_regular_file(sample)) GTEST_SKIP() << "no sample " << sample;
    // The prompt belongs to the whole process. One left by another test would be asked for the
    // password, and the refusal expected below would not come about.
    ASSERT_EQ(outlook::store::passwordPrompt(), nullptr);
    const auto file = m_dir.path() / "stores" / "protegido.pst";
    // copy_file does not create missing folders, so the target's folder has to be made first.
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(sample, file);
    writeProfile("../../stores/protegido.pst\n");
    // Connecting and asking for Folders are both within the function, so the refusal is caught at
    // whichever of the two it comes.
    const std::string first = messageOf([&] { connect().get("Folders"); });
    EXPECT_NE(first.find(file.string()), std::string::npos) << first;
    EXPECT_NE(first.find("está protegido por contraseña y no se ha dado la contraseña"),
              std::string::npos)
        << first;
    // Nobody was asked, so there is no earlier answer to speak of.
    EXPECT_EQ(messageOf([&] { connect().get("Folders"); }), first);
}

}  // namespace
