/*
 * Lays out small store directories on disk and checks what openDirectoryStore() makes of them: the
 * order of folders and items, what is skipped, how maildirs are read, which folder supplies the
 * contacts, and the wording of the errors. Most tests write their files through a TempDir, open a
 * directory below it, and flatten the result with describeTree() or describeItems(), so that one
 * string comparison covers a whole layout. The TempDir is declared before the store and so
 * outlives it, which keeps the files in place while items are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory_store/store_fixture.h"
#include "support/temp_dir.h"

namespace {

using directory_store_test::describeTree;
using outlook::directory::openDirectoryStore;
using outlook::store::ItemKind;
using outlook::store::StoreError;

// One complete card. Written twice into a file, it has to give two items.
const char kCard[] = "BEGIN:VCARD\nVERSION:3.0\nFN:X\nEND:VCARD\n";

std::string mail(const std::string& subject) {
    return "Subject: " + subject + "\n\nbody\n";
}

// Names compare by their bytes, not by a locale: B (0x42), Zeta (0x5A), a (0x61) and then the name
// that starts with 0xC3. A Spanish collation would put "a" first.
TEST(StoreLayout, folders_and_items_follow_byte_order_and_skip_hidden_and_other_files) {
    testing_support::TempDir dir;
    dir.write("Carpetas personales/top.eml", mail("top"));
    dir.write("Carpetas personales/a/z.eml", mail("z"));
    dir.write("Carpetas personales/a/Upper.EML", mail("Upper"));
    // The mixed-case extension still counts, and the two cards make two items. With Upper.EML and
    // z.eml that gives the a[4] expected below.
    dir.write("Carpetas personales/a/m.Vcf", std::string(kCard) + kCard);
    dir.write("Carpetas personales/a/.oculto.eml", mail("hidden"));
    dir.write("Carpetas personales/a/notas.txt", "no");
    dir.write("Carpetas personales/a/eml", "no extension");
    dir.write("Carpetas personales/.papelera/x.eml", mail("hidden"));
    dir.makeDir("Carpetas personales/B");
    dir.makeDir("Carpetas personales/Zeta/hija");
    dir.makeDir("Carpetas personales/\xC3\xB1u");

    // The trailing slash leaves the path with an empty last component, yet the root must still be
    // named after the directory.
    const auto store = openDirectoryStore(dir.path() / "Carpetas personales/");
    EXPECT_EQ(describeTree(store->root()),
              "Carpetas personales[1]{B[0],Zeta[0]{hija[0]},a[4],\xC3\xB1u[0]}");
    const auto& a = store->root().folder(2);
    EXPECT_EQ(a.item(0).subject, "Upper");
    EXPECT_EQ(a.item(1).kind, ItemKind::Contact);
    EXPECT_EQ(a.item(2).kind, ItemKind::Contact);
    EXPECT_EQ(a.item(3).subject, "z");
}

// Every item as its subject, or "card" for a contact, comma-separated.
std::string describeItems(const outlook::store::Folder& folder) {
    std::string text;
    for (std::size_t i = 0; i < folder.itemCount(); ++i) {
        if (i > 0) text += ",";
        const auto item = folder.item(i);
        text += item.kind == ItemKind::Contact ? "card" : item.subject;
    }
    return text;
}

TEST(StoreLayout, each_folder_keeps_its_own_items_when_subfolders_sort_among_its_files) {
    testing_support::TempDir dir;
    dir.write("s/a.eml", mail("root a"));
    dir.write("s/B/b.eml", mail("B b"));
    dir.write("s/B/c.vcf", std::string(kCard) + kCard);
    dir.write("s/B/d.eml", mail("B d"));
    // An empty .vcf holds no card and adds no item, so B has five: b, the two cards of c.vcf, d
    // and f.
    dir.write("s/B/e.vcf", "");
    dir.write("s/B/f.eml", mail("B f"));
    // The file in new has the lower name and is written first, so neither a merged sort by name
    // nor creation order would give the expected "maildir cur,maildir new".
    dir.write("s/B/Anidada/new/1.host", mail("maildir new"));
    dir.write("s/B/Anidada/cur/2.host", mail("maildir cur"));
    dir.write("s/C/g.eml", mail("C g"));
    dir.write("s/z.eml", mail("root z"));

    const auto store = openDirectoryStore(dir.path() / "s");
    const auto& root = store->root();
    ASSERT_EQ(describeTree(root), "s[2]{B[5]{Anidada[2]},C[1]}");
    EXPECT_EQ(describeItems(root), "root a,root z");
    EXPECT_EQ(describeItems(root.folder(0)), "B b,card,card,B d,B f");
    EXPECT_EQ(describeItems(root.folder(0).folder(0)), "maildir cur,maildir new");
    EXPECT_EQ(describeItems(root.folder(1)), "C g");
}

// Once a directory has cur or new, just the visible files directly inside those two are its items.
// Of the files under Bandeja three count; the hidden ones, tmp, the other subfolder and the loose
// .eml do not.
TEST(StoreLayout, maildir_is_one_folder_of_cur_then_new) {
    testing_support::TempDir dir;
    dir.write("s/Bandeja/cur/1700000002.M2P2.host:2,S", mail("cur 2"));
    dir.write("s/Bandeja/cur/1700000001.M1P1.host:2,", mail("cur 1"));
    // The lowest timestamp of the three, to show that sorting happens within cur and within new
    // and that cur goes first regardless.
    dir.write("s/Bandeja/new/1700000000.M0P0.host", mail("new 0"));
    dir.write("s/Bandeja/new/.lock", mail("hidden"));
    dir.write("s/Bandeja/tmp/1700000003.M3P3.host", mail("tmp"));
    dir.write("s/Bandeja/.Enviados/cur/1.host", mail("maildir++ child"));
    dir.write("s/Bandeja/otra/x.eml", mail("ignored subfolder"));
    dir.write("s/Bandeja/suelto.eml", mail("beside cur and new"));
    // The new directory alone is enough for a folder to be read as a maildir.
    dir.write("s/SoloNew/new/a", mail("only new"));

    const auto store = openDirectoryStore(dir.path() / "s");
    EXPECT_EQ(describeTree(store->root()), "s[0]{Bandeja[3],SoloNew[1]}");
    const auto& inbox = store->root().folder(0);
    EXPECT_EQ(inbox.item(0).subject, "cur 1");
    EXPECT_EQ(inbox.item(1).subject, "cur 2");
    EXPECT_EQ(inbox.item(2).subject, "new 0");
    // Maildir names carry no .eml extension, so the kind has to come from where the file lies.
    EXPECT_EQ(inbox.item(2).kind, ItemKind::Mail);
}

// The root's own card is passed over, and A has a mail and a .vcf without cards, so the search
// goes down into A1 before it reaches B. A level-by-level search would pick B instead.
TEST(StoreLayout, default_contacts_folder_is_the_first_in_pre_order_holding_cards) {
    testing_support::TempDir dir;
    dir.write("s/raiz.vcf", kCard);
    dir.write("s/A/correo.eml", mail("m"));
    dir.write("s/A/vacio.vcf", "");
    dir.write("s/A/A1/gente.vcf", kCard);
    dir.write("s/B/otros.vcf", kCard);
    const auto store = openDirectoryStore(dir.path() / "s");
    // Compares addresses: the store must hand out the same Folder object that the tree holds, not
    // a copy of it.
    EXPECT_EQ(&store->defaultContactsFolder(), &store->root().folder(0).folder(0));
}

TEST(StoreLayout, store_without_a_card_folder_says_it_has_no_contacts_folder) {
    testing_support::TempDir dir;
    dir.write("Archivo/raiz.vcf", kCard);  // the root does not count
    dir.write("Archivo/Correo/a.eml", mail("m"));
    // Blank text holds no card, so this file does not make Correo a contacts folder.
    dir.write("Archivo/Correo/vacio.vcf", " \r\n");
    const auto store = openDirectoryStore(dir.path() / "Archivo");
    try {
        store->defaultContactsFolder();
        FAIL() << "expected a StoreError";
    } catch (const StoreError& error) {
        // The whole message is compared, so a change of wording, of the quoted store name or of
        // the path format shows up here.
        EXPECT_EQ(std::string(error.what()),
                  "El almacén predeterminado \"Archivo\" (carpeta de almacén " +
                      (dir.path() / "Archivo").string() +
                      ", sin ninguna carpeta con archivos .vcf ni contactos .msg) no tiene carpeta "
                      "de contactos. Las "
                      "listas de carpetas están completas: elija en ellas la carpeta de contactos "
                      "que quiera exportar");
    }
}

TEST(StoreLayout, opening_what_is_not_a_directory_names_the_path_and_the_reason) {
    testing_support::TempDir dir;
    const auto file = dir.write("fichero.eml", mail("m"));
    const struct {
        std::filesystem::path path;
        std::string reason;
    } cases[] = {
        {dir.path() / "no-existe", "no existe"},
        {file, "no es una carpeta"},
    };
    for (const auto& c : cases) {
        try {
            openDirectoryStore(c.path);
            // Not fatal, unlike FAIL(), so the second case still runs when the first one does not
            // throw.
            ADD_FAILURE() << "expected a StoreError for " << c.path;
        } catch (const StoreError& error) {
            EXPECT_EQ(std::string(error.what()), "No se puede abrir la carpeta de almacén " +
                                                     c.path.string() + ": " + c.reason);
        }
    }
}

}  // namespace
