/*
 * Checks what the window shows when an export fails or is refused: the message box, the memo, the
 * label and the progress bar. Some tests spoil the real setup with wrong folder names or by
 * removing Outlook; others replace Outlook with scripted objects that misbehave at a chosen point.
 * The ModalBox is created before the run that should fail, so that it is in place when the box
 * opens. Where live objects are counted, the count must return to its value from before the run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/dispatch_object.h"
#include "contacts/contact_export_fixture.h"
#include "contacts/scripted_outlook.h"
#include "support/modal_box.h"
#include "vcl/qt_text.h"

namespace {

using contacts_testing::ContactExportTest;
using contacts_testing::kEncabezado;
using contacts_testing::kErrorAcceso;
using contacts_testing::memoText;
using contacts_testing::scripted;
using contacts_testing::ScriptedOutlook;
using testing_support::ModalBox;
using testing_support::vcard;

// The error box as it shows: each CR of the message starts a line.
std::string shownError(const std::string& message) {
    return kErrorAcceso + "\n\n" + message;
}

struct FolderCase {
    const char* what;
    // Where the cards lie inside the store.
    const char* cardFolder;
    // Typed into the two boxes after discovery, when not empty.
    const char* carpetaPersonal;
    const char* nombreContactos;
    // Just the part that differs between cases; shownError puts the fixed opening in front.
    const char* message;
    // Lets the test framework print the case by its name when a test fails.
    friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }
};

class MissingFolderTest : public ContactExportTest,
                          public ::testing::WithParamInterface<FolderCase> {};

TEST_P(MissingFolderTest, shows_the_error_keeps_the_header_and_hides_the_bar) {
    const FolderCase& c = GetParam();
    // The cards must be there before form() opens the window, because discovery runs then.
    m_profile.write(store() / c.cardFolder / "agenda.vcf", vcard("Ana") + vcard("Eva"));
    auto& ui = form().ui();
    // An empty string leaves the box with what discovery put there.
    if (*c.carpetaPersonal) ui.txtCarpetaPersonal->setText(c.carpetaPersonal);
    if (*c.nombreContactos) ui.txtNombreContactos->setText(c.nombreContactos);
    // Counted after the window has opened, so that the difference comes from the export alone.
    const std::size_t before = com::DispatchObject::liveObjects();

    ModalBox box;
    form().listaContactos();
    ASSERT_EQ(box.seen().size(), 1u);
    EXPECT_EQ(box.box().title, "Error");
    EXPECT_EQ(box.box().icon, QMessageBox::Critical);
    EXPECT_EQ(vcl::toText(box.box().text), shownError(c.message));
    // The header is already in the memo when the folder turns out to be missing, and the failure
    // does not remove it.
    EXPECT_EQ(ui.txtContactos->text(), memoText({kEncabezado}));
    EXPECT_EQ(ui.lInfoContactos->caption(), "");
    EXPECT_TRUE(ui.bpContactos->isHidden());
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

// The name of each case becomes part of a test name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, MissingFolderTest,
    ::testing::Values(
        FolderCase{"no_such_contacts_folder", "Contactos", "", "Agenda",
                   "La carpeta \"Agenda\" no existe en la carpeta \"Carpetas personales\""},
        FolderCase{"no_such_store", "Contactos", "Personal", "",
                   "La carpeta \"Personal\" no existe en el perfil"},
        // Discovery names the nested folder; the export looks for it right under the store.
        FolderCase{"contacts_folder_nested_deeper", "Archivo/Agenda", "", "",
                   "La carpeta \"Agenda\" no existe en la carpeta \"Carpetas personales\""}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(ContactExportTest, without_outlook_shows_the_error_and_leaves_the_bar_as_it_was) {
    writeContacts({vcard("Ana"), vcard("Eva")});
    auto& ui = form().ui();
    // A good run comes first, to leave a filled memo and a bar at 2 of 2 for the failing run to
    // act on.
    form().listaContactos();
    m_profile.removeOutlook();

    ModalBox box;
    form().listaContactos();
    ASSERT_EQ(box.seen().size(), 1u);
    EXPECT_EQ(box.box().title, "Error");
    EXPECT_EQ(vcl::toText(box.box().text), shownError("Invalid class string"));
    // Unlike with a missing folder, not even the header is there: the failed run has emptied the
    // memo and written nothing.
    EXPECT_EQ(ui.txtContactos->text(), "");
    EXPECT_EQ(ui.lInfoContactos->caption(), "");
    EXPECT_FALSE(ui.bpContactos->isHidden());
    // Both values are left from the first run, which exported two contacts.
    EXPECT_EQ(ui.bpContactos->max(), 2);
    EXPECT_EQ(ui.bpContactos->position(), 2);
}

TEST_F(ContactExportTest, an_application_that_is_not_outlook_gets_the_warning_and_no_export) {
    writeContacts({vcard("Ana")});
    auto& ui = form().ui();
    const std::size_t before = com::DispatchObject::liveObjects();
    {
        // The scripted application answers GetNameSpace as well, so its name is what sets it
        // apart. The inner block ends its life before the live objects are counted.
        const ScriptedOutlook word([] {
            return scripted({{u"Name", [](auto&) { return com::Variant("Microsoft Word"); }},
                             {u"GetNameSpace", [](auto&) { return scripted({}); }}});
        });
        ModalBox box;
        form().listaContactos();
        ASSERT_EQ(box.seen().size(), 1u);
        EXPECT_EQ(box.box().title, "Warning");
        EXPECT_EQ(box.box().icon, QMessageBox::Warning);
        EXPECT_EQ(vcl::toText(box.box().text), "No se ha podido acceder a Outlook.");
    }
    EXPECT_EQ(ui.txtContactos->text(), "");
    // The refusal leaves the connecting caption in place, whereas the runs that end in an error
    // clear it.
    EXPECT_EQ(ui.lInfoContactos->caption(), "Conectado a Outlook...");
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

// An Outlook whose folder "Carpetas personales"/"Contactos" holds three contacts, of which the
// second cannot even be fetched.
com::Variant outlookFailingAtTheSecondItem() {
    const auto items = [](const std::vector<com::Variant>& args) {
        // Items is asked in two ways: without arguments it gives the collection, which knows its
        // Count, and with an index it gives that contact.
        if (args.empty()) {
            return scripted({{u"Count", [](auto&) { return com::Variant(std::int32_t{3}); }}});
        }
        const std::int32_t i = args[0].toInt();
        // Thrown while the item is being fetched, before any of its fields can be read.
        if (i == 2) throw com::DispatchError{com::E_FAIL, u"El elemento 2 ya no existe."};
        // FullName is the one member these contacts have, so a test that expects them to be
        // readable must uncheck the other fields.
        return scripted(
            {{u"FullName", [i](auto&) { return com::Variant("Contacto " + std::to_string(i)); }}});
    };
    // These three steps ignore their arguments, so the same items are reached whatever folder
    // names the window asks for.
    const auto folder = [items](auto&) { return scripted({{u"Items", items}}); };
    const auto store = [folder](auto&) { return scripted({{u"Folders", folder}}); };
    const auto mapi = [store](auto&) { return scripted({{u"Folders", store}}); };
    return scripted(
        {{u"Name", [](auto&) { return com::Variant("Outlook"); }}, {u"GetNameSpace", mapi}});
}

TEST_F(ContactExportTest, a_contact_that_cannot_be_fetched_ends_the_run_without_its_lines) {
    writeContacts({vcard("Ana")});
    auto& ui = form().ui();
    // Leaves just the name checked, the one field the scripted contacts can answer.
    for (auto box :
         {&Ui::TformMenuPrincipal::opEmail, &Ui::TformMenuPrincipal::opTelefonoMovil,
          &Ui::TformMenuPrincipal::opTelefonoTrabajo, &Ui::TformMenuPrincipal::opTelefonoParticular,
          &Ui::TformMenuPrincipal::opPaginaWeb}) {
        (ui.*box)->setChecked(false);
    }
    const std::size_t before = com::DispatchObject::liveObjects();
    {
        // Installed after the window has opened, so discovery saw the real profile and only the
        // export meets the failure.
        const ScriptedOutlook failing(outlookFailingAtTheSecondItem);
        ModalBox box;
        form().listaContactos();
        ASSERT_EQ(box.seen().size(), 1u);
        // The server's description ends in a full stop, which the box does not show.
        EXPECT_EQ(vcl::toText(box.box().text), shownError("El elemento 2 ya no existe"));
    }
    // Contact 1 was read, yet only the header stays.
    EXPECT_EQ(ui.txtContactos->text(), memoText({"\"Nombre\""}));
    EXPECT_EQ(ui.lInfoContactos->caption(), "");
    EXPECT_TRUE(ui.bpContactos->isHidden());
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

TEST_F(ContactExportTest, a_run_that_fails_half_way_leaves_its_progress_painting_again) {
    writeContacts({vcard("Ana")});
    auto& ui = form().ui();
    {
        const ScriptedOutlook failing(outlookFailingAtTheSecondItem);
        ModalBox box;
        form().listaContactos();
        ASSERT_EQ(box.seen().size(), 1u);
    }
    EXPECT_EQ(ui.lInfoContactos->text(), QString());
    // A run may hold back painting while it works; if a failure skipped turning it on again, the
    // label and the bar would stay frozen on screen.
    EXPECT_TRUE(ui.lInfoContactos->updatesEnabled());
    EXPECT_TRUE(ui.bpContactos->updatesEnabled());
}

}  // namespace
