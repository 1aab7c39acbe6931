#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "UnidadMenuPrincipal.h"
#include "support/file_modes.h"
#include "support/modal_box.h"
#include "support/outlook_profile.h"

// A data file the user may not read, as a disk from Windows often gives: the start-up box says so
// in Spanish, naming the file.
namespace {

using testing_support::ModalBox;
using testing_support::OutlookProfile;

TEST(UnreadableStoreTest, a_data_file_without_read_permission_is_named_in_the_start_up_box) {
    OutlookProfile profile;
    const auto file = profile.dir().write("datos/cerrado.pst", std::string(512, '\0'));
    std::filesystem::permissions(file, std::filesystem::perms::none);
    profile.useStores({file});
    const testing_support::ObeyingFileModes modes;
    if (!modes.effective()) GTEST_SKIP() << "file modes are not obeyed: " << modes.why();

    ModalBox box;
    TformMenuPrincipal form;
    ASSERT_EQ(box.seen().size(), 1u);
    EXPECT_EQ(box.box().icon, QMessageBox::Information);
    EXPECT_EQ(box.box().text.toStdString(),
              "No se ha podido acceder a Outlook con el perfil por defecto, compruebe los datos "
              "del perfil: \n\nEl archivo de datos \"" +
                  file.string() + "\" no se puede abrir: no hay permiso de acceso");
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
