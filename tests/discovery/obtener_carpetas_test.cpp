/*
 * Builds the main window over small folder stores made for each test and checks what discovery
 * writes into its three folder controls. Since the constructor runs discovery, a test first writes
 * the profile, then creates a ModalBox if a failure is due, and only then the window. The outcomes
 * fall into three groups: full lists, a failure before the lists are touched, and a failure after
 * they were refilled.
 */
#include "obtener_carpetas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "com/dispatch_object.h"
#include "support/modal_box.h"
#include "support/outlook_profile.h"
#include "vcl/qt_text.h"

namespace {

using testing_support::cp1252;
using testing_support::ModalBox;
using testing_support::OutlookProfile;

using Names = std::vector<std::string>;

Names itemsOf(const vcl::ComboBox& combo) {
    return combo.items().lines();
}

const std::string kFallo =
    "No se ha podido acceder a Outlook con el perfil por defecto, compruebe los datos del perfil: ";

class DiscoveryTest : public ::testing::Test {
protected:
    // One store with, in order, a contacts folder and an inbox holding one subfolder.
    std::filesystem::path writeOneStore() const {
        const auto store = m_profile.makeStore("Personal", {"A Contactos", "B Entrada/Sub"});
        // The .vcf file gives the store its contacts folder; without such a folder the window
        // reports a failure, as the last test shows.
        m_profile.write(store / "A Contactos" / "x.vcf", testing_support::vcard("Ana"));
        return store;
    }

    OutlookProfile m_profile;
};

TEST_F(DiscoveryTest, lists_one_store_depth_first_in_all_three_lists) {
    m_profile.useStores({writeOneStore()});
    TformMenuPrincipal form;
    auto& ui = form.ui();
    // The store's own name leads, and a subfolder appears by its bare name, without its path.
    const Names expected = {"Personal", "A Contactos", "B Entrada", "Sub"};
    EXPECT_EQ(itemsOf(*ui.txtCarpetaPersonal), expected);
    EXPECT_EQ(itemsOf(*ui.txtNombreContactos), expected);
    // Only the mail control gets this extra entry; the shared list stays without it.
    Names withAll = expected;
    withAll.push_back("Todas las carpetas");
    EXPECT_EQ(itemsOf(*ui.txtCarpetaEmail), withAll);
    EXPECT_EQ(UnidadMenuPrincipal::listaCarpetas.lines(), expected);

    EXPECT_EQ(ui.txtCarpetaPersonal->text(), "Carpetas personales");
    EXPECT_EQ(ui.txtNombreContactos->text(), "A Contactos");
    // The design-time text is gone and filling the list picked no item.
    EXPECT_EQ(ui.txtCarpetaEmail->text(), "");
}

TEST_F(DiscoveryTest, lists_each_store_followed_by_its_whole_tree) {
    // First in the profile, so it is the default store and supplies the contacts folder; the other
    // two have none.
    const auto first = writeOneStore();
    const auto second = m_profile.makeStore("Archivo");
    m_profile.write(second / "Viejos" / "2019" / "1.eml", testing_support::eml("a@b.es", "x", "y"));
    // UTF-8 bytes in the folder name; the list holds the Windows-1252 form, where C3 AD becomes
    // the single byte ED.
    const auto third = m_profile.makeStore("Vac\xC3\xADo");
    m_profile.useStores({first, second, third});
    TformMenuPrincipal form;
    const Names expected = {"Personal", "A Contactos", "B Entrada", "Sub",
                            "Archivo",  "Viejos",      "2019",      cp1252("Vacío")};
    EXPECT_EQ(itemsOf(*form.ui().txtCarpetaPersonal), expected);
}

TEST_F(DiscoveryTest, running_discovery_again_lists_each_name_once) {
    m_profile.useStores({writeOneStore()});
    TformMenuPrincipal form;
    form.ui().txtCarpetaEmail->setText("B Entrada");
    form.obtenerCarpetas();
    // One store and three folders give 4, and the mail control adds "Todas las carpetas" for 5. A
    // second fill that did not clear the first would give 8 and 10.
    EXPECT_EQ(itemsOf(*form.ui().txtNombreContactos).size(), 4u);
    EXPECT_EQ(itemsOf(*form.ui().txtCarpetaEmail).size(), 5u);
    EXPECT_EQ(form.ui().txtCarpetaEmail->text(), "");
}

TEST_F(DiscoveryTest, leaves_no_outlook_object_alive) {
    m_profile.useStores({writeOneStore()});
    // Compared with a count taken beforehand, so objects left by other tests do not matter. The
    // window is still alive at the check, so it must hold none itself.
    const std::size_t before = com::DispatchObject::liveObjects();
    TformMenuPrincipal form;
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

struct FailureCase {
    const char* what;
    bool outlookInstalled;
    bool profileWritten;
    std::string message;  // after the two CR
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }
};

class DiscoveryFailureTest : public DiscoveryTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DiscoveryFailureTest, shows_the_information_box_and_keeps_the_design_time_lists) {
    const FailureCase& c = GetParam();
    if (c.profileWritten) m_profile.useStores({m_profile.dir().path() / "stores" / "Falta"});
    if (!c.outlookInstalled) m_profile.removeOutlook();
    std::string message = c.message;
    // Two messages contain the test's own folder, unknown when the table is built, so the table
    // holds a marker: empty for the missing store, "profile" for the missing profile.
    if (message.empty()) {
        message = "El almacén \"" + (m_profile.dir().path() / "stores" / "Falta").string() +
                  "\" del perfil de Outlook no existe. Corrija el perfil con \"Perfil de Quendral "
                  "Tavimor\"";
    } else if (message == "profile") {
        message = "No hay perfil de Outlook predeterminado: el archivo \"" +
                  (m_profile.dir().path() / "config/quendral-tavimor/profile").string() +
                  "\" no existe. Añada sus archivos de datos o carpetas de almacén con \"Perfil de "
                  "Quendral Tavimor\"";
    }

    ModalBox box;
    TformMenuPrincipal form;
    ASSERT_EQ(box.seen().size(), 1u);
    EXPECT_EQ(box.box().title, "Information");
    EXPECT_EQ(box.box().icon, QMessageBox::Information);
    // The two CR of the message show as a line break each.
    EXPECT_EQ(box.box().text.toStdString(), kFallo + "\n\n" + message);
    EXPECT_EQ(box.box().buttons, QStringList{"OK"});
    // The box came before the window was ever shown.
    EXPECT_FALSE(form.isVisible());

    auto& ui = form.ui();
    // The contacts control is blank by design while the other two start with this text; a failure
    // this early changes none of them.
    EXPECT_EQ(ui.txtCarpetaPersonal->text(), "Carpetas personales");
    EXPECT_EQ(ui.txtNombreContactos->text(), "");
    EXPECT_EQ(ui.txtCarpetaEmail->text(), "Carpetas personales");
    EXPECT_TRUE(itemsOf(*ui.txtCarpetaPersonal).empty());
    EXPECT_TRUE(itemsOf(*ui.txtCarpetaEmail).empty());
}

// The first row has neither Outlook nor a profile and expects the class error, so the missing
// installation is reported ahead of the missing profile.
INSTANTIATE_TEST_SUITE_P(Failures, DiscoveryFailureTest,
                         ::testing::Values(FailureCase{"outlook_absent", false, false,
                                                       "Invalid class string"},
                                           FailureCase{"no_profile", true, false, "profile"},
                                           FailureCase{"store_missing", true, true, ""}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(DiscoveryTest, a_store_without_contacts_fails_after_filling_the_lists) {
    const auto store = m_profile.makeStore("Correo", {"Entrada"});
    m_profile.useStores({store});
    ModalBox box;
    TformMenuPrincipal form;
    EXPECT_EQ(box.box().title, "Information");
    EXPECT_EQ(box.box().buttons, QStringList{"OK"});
    EXPECT_EQ(box.box().text.toStdString(),
              kFallo + "\n\nEl almacén predeterminado \"Correo\" (carpeta de almacén " +
                  store.string() +
                  ", sin ninguna carpeta con archivos .vcf ni contactos .msg) no tiene carpeta de "
                  "contactos. Las "
                  "listas de carpetas están completas: elija en ellas la carpeta de contactos que "
                  "quiera exportar");
    // The lists were already refilled when the default folder failed; they stay so.
    EXPECT_EQ(itemsOf(*form.ui().txtNombreContactos), (Names{"Correo", "Entrada"}));
    EXPECT_EQ(form.ui().txtNombreContactos->text(), "");
    // Empty, unlike in the early failures: filling the list dropped the design-time text, and the
    // failure came before a new one was set.
    EXPECT_EQ(form.ui().txtCarpetaPersonal->text(), "");
}

}  // namespace
