#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "com/dispatch_object.h"
#include "contacts/contact_export_fixture.h"
#include "support/outlook_profile.h"

// The export over the sample .pst files, read where they lie beside the repository.
namespace {

using contacts_testing::kEncabezado;
using contacts_testing::memoText;
using testing_support::OutlookProfile;

const std::filesystem::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

class PstExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(kSamples)) {
            GTEST_SKIP() << "the sample .pst files are not in " << kSamples
                         << " (they sit beside the repository, in ../shared/pst)";
        }
    }

    // Opens the window over the file and exports its contacts folder, found as the user finds
    // it: the store is the first name discovery lists, the folder the default contacts folder.
    std::string exportFrom(const std::string& file) {
        m_profile.useStores({kSamples / file});
        m_form = std::make_unique<TformMenuPrincipal>();
        auto& ui = m_form->ui();
        ui.txtCarpetaPersonal->setText(ui.txtCarpetaPersonal->items()[0]);
        EXPECT_EQ(ui.txtNombreContactos->text(), "Contacts");
        m_form->listaContactos();
        return ui.txtContactos->text();
    }

    OutlookProfile m_profile;
    std::unique_ptr<TformMenuPrincipal> m_form;
};

TEST_F(PstExportTest, exports_the_six_contacts_of_the_sample_file) {
    const std::size_t before = com::DispatchObject::liveObjects();
    // The values the file holds, as its reader gives them: three contacts have a display name
    // but no "file under" name, and some numbers are stored doubled.
    EXPECT_EQ(
        exportFrom("sample-contacts.pst"),
        memoText({kEncabezado,
                  "\"Sebastian Wright\"; \"SebastianWright@dayrep.com\"; \"\"; \"\"; \"\"; \"\"",
                  "\"Wichert Kroos\"; \"WichertKroos@teleworm.us\"; \"\"; \"\"; \"\"; \"\"",
                  "\"Christoffer van de Meeberg\"; \"ChristoffervandeMeeberg@teleworm.us\"; "
                  "\"\"; \"\"; \"\"; \"\"",
                  "\"Margaret J. Tolle\"; \"MargaretJTolle@dayrep.com\"; "
                  "\"(925)599-3355(925)599-3355\"; \"(08)9080-1183\"; \"\"; \"\"",
                  "\"Matthew R. Wilcox\"; \"\"; \"\"; \"0650 675 73 300650 675 73 30\"; "
                  "\"(661)387-5382(661)387-5382\"; \"\"",
                  "\"Bertha A. Buell\"; \"BerthaABuell@armyspy.com\"; \"\"; \"\"; \"\"; "
                  "\"B2BTies.com\""}));
    EXPECT_EQ(m_form->ui().lInfoContactos->caption(), "Obteniendo contacto 6 de 6");
    m_form.reset();
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

TEST_F(PstExportTest, leaves_out_the_distribution_list_of_the_sample_file) {
    // The file's contacts folder holds the list first, then one contact with a name and an
    // e-mail address only.
    EXPECT_EQ(
        exportFrom("dist-list.pst"),
        memoText({kEncabezado,
                  "\"contact name 1\"; \"contact1@rjohnson.id.au\"; \"\"; \"\"; \"\"; \"\""}));
    EXPECT_EQ(m_form->ui().lInfoContactos->caption(), "Obteniendo contacto 2 de 2");
}

}  // namespace
