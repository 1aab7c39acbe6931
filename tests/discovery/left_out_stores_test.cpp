/*
 * Each row of the table pairs a sound sample store with a second one that is missing, locked,
 * damaged or protected, writes both into a profile and builds the main window over it. Building
 * the window runs folder discovery, so the profile, the file modes and the expected boxes must be
 * in place first. The checks follow the order in which boxes appear: password prompts, then at
 * most one message, then the folder list. A last pass runs discovery again on the same window and
 * expects the same list.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "support/file_modes.h"
#include "support/modal_box.h"
#include "support/outlook_profile.h"
#include "support/temp_dir.h"

// A profile as users have it, a sound default store beside one that cannot be opened: the
// window lists the sound store's folders, and Outlook's own box names the one left out, once.
namespace {

namespace fs = std::filesystem;

using testing_support::ModalBox;
using testing_support::OutlookProfile;

const fs::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

const std::string kLeftOutOne =
    "No se ha podido abrir este almacén del perfil de Outlook, que queda fuera de las listas de "
    "carpetas:\n\n";
// Starts with a full stop because the reasons joined before it carry none.
const std::string kWhatToDo =
    ".\n\nLos demás almacenes se pueden usar. Corrija el perfil con \"Perfil de Quendral "
    "Tavimor\" y vuelva a abrir el programa.";
const std::string kStartFailed =
    "No se ha podido acceder a Outlook con el perfil por defecto, compruebe los datos del perfil: "
    "\n\n";

std::string cannotOpen(const fs::path& file, const std::string& why) {
    return "El archivo de datos \"" + file.string() + "\" no se puede abrir: " + why;
}

// What a row's second store is, written below the test's folder; the path it gives is the one
// the profile lists.
using MakeStore = std::function<fs::path(const OutlookProfile&)>;

// Rows that lock, cut or unlock a store work on a copy, so the shared sample stays as it was.
// copy_file throws when the target exists, so a name can serve once per profile.
fs::path copyOf(const OutlookProfile& profile, const std::string& sample, const std::string& as) {
    const fs::path target = profile.dir().makeDir("copias") / as;
    fs::copy_file(kSamples / sample, target);
    return target;
}

// Rows fill these fields by position and leave off trailing defaults, so a field inserted in the
// middle would shift the values that rows give after it.
struct ProfileCase {
    const char* name;
    MakeStore second;
    // The second store comes first in the profile: the default store is the bad one.
    bool badDefault = false;
    // Typed into the password prompts in turn; nothing cancels.
    std::vector<std::optional<QString>> typed;
    // The box after the prompts, given the bad store's path; empty when none shows.
    std::function<std::string(const fs::path&)> box;
    QMessageBox::Icon icon = QMessageBox::Warning;
    // The second store's folders are listed after the sound store's.
    bool listsSecond = false;
    // Set where the fault is a permission bit, which a privileged process may ignore.
    bool needsFileModes = false;

    friend void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }
};

class LeftOutStoresTest : public ::testing::TestWithParam<ProfileCase> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a machine without the samples
        // reports skipped tests and no failures.
        if (!fs::is_directory(kSamples)) GTEST_SKIP() << "no sample .pst files in " << kSamples;
    }

    // The folders that a profile of these stores alone lists, asking nothing.
    std::vector<std::string> foldersOf(const std::vector<fs::path>& stores) const {
        m_profile.useStores(stores);
        TformMenuPrincipal form;
        return form.ui().txtCarpetaPersonal->items().lines();
    }

    OutlookProfile m_profile;
};

TEST_P(LeftOutStoresTest, the_window_lists_the_stores_that_open_and_the_box_names_the_others) {
    const ProfileCase& c = GetParam();
    const fs::path sound = kSamples / "outlook.pst";
    const fs::path bad = c.second(m_profile);
    // Taken before the file modes are enforced and before the bad store is in the profile, so it
    // holds the sound store's folders alone.
    std::vector<std::string> expected = foldersOf({sound});

    std::unique_ptr<testing_support::ObeyingFileModes> modes;
    if (c.needsFileModes) {
        modes = std::make_unique<testing_support::ObeyingFileModes>();
        if (!modes->effective()) GTEST_SKIP() << "file modes are not obeyed: " << modes->why();
    }
    m_profile.useStores(c.badDefault ? std::vector<fs::path>{bad, sound}
                                     : std::vector<fs::path>{sound, bad});
    // An empty std::function converts to false, which is how a row says that no message follows
    // its prompts.
    const bool boxShows = static_cast<bool>(c.box);
    // Counts prompts and message together: a cancelled password gives 1 + 1 = 2, a wrong one and
    // then the right one 2 + 0 = 2, a missing file 0 + 1 = 1. It has to exist before the window,
    // whose constructor opens the boxes.
    ModalBox boxes(static_cast<int>(c.typed.size()) + (boxShows ? 1 : 0));
    boxes.typeIntoInputs(c.typed);
    TformMenuPrincipal form;

    // Fatal, since the indexes used below are valid only for this number of boxes.
    ASSERT_EQ(boxes.seen().size(), c.typed.size() + (boxShows ? 1 : 0));
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
        EXPECT_TRUE(boxes.box(i).masked) << "prompt " << i;
        // The first prompt must not complain of a wrong password and each later one must, so the
        // expected value is i > 0.
        EXPECT_EQ(boxes.box(i).text.startsWith(QStringLiteral("La contraseña escrita no es")),
                  i > 0)
            << boxes.box(i).text.toStdString();
    }
    if (boxShows) {
        const auto& shown = boxes.box(c.typed.size());
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.text.toStdString(), c.box(bad));
        if (c.icon == QMessageBox::Warning) {
            EXPECT_EQ(shown.title, QStringLiteral("Archivos de datos de Outlook"));
            EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("Aceptar")});
        }
    }
    modes.reset();
    const auto listed = form.ui().txtCarpetaPersonal->items().lines();
    // With a failed default store nothing is listed and the control keeps the text it had before
    // discovery. The comparisons with the sound store's folders do not apply, hence the early
    // return.
    if (c.badDefault) {
        EXPECT_TRUE(listed.empty());
        EXPECT_EQ(form.ui().txtCarpetaPersonal->text(), "Carpetas personales");
        return;
    }
    if (c.listsSecond) {
        // Needs no prompt, because the password was accepted earlier in this process. The call
        // replaces the profile, so both stores are put back before discovery runs again.
        const auto second = foldersOf({bad});
        expected.insert(expected.end(), second.begin(), second.end());
        m_profile.useStores({sound, bad});
    }
    EXPECT_EQ(listed, expected);

    // A store left out is not tried again in this run: the next discovery asks and says nothing.
    const ModalBox none(0);
    form.obtenerCarpetas();
    EXPECT_EQ(form.ui().txtCarpetaPersonal->items().lines(), expected);
}

// The password row without a box types "Password" and then "password": the case differs, so the
// second prompt reports a wrong password, and the store then opens and its folders join the list.
INSTANTIATE_TEST_SUITE_P(
    Profiles, LeftOutStoresTest,
    ::testing::Values(
        ProfileCase{"sound_and_missing",
                    [](const OutlookProfile& p) { return p.dir().path() / "usb" / "missing.pst"; },
                    false,
                    {},
                    [](const fs::path& bad) {
                        return kLeftOutOne + "El almacén \"" + bad.string() +
                               "\" del perfil de Outlook no existe" + kWhatToDo;
                    }},
        ProfileCase{"sound_and_unreadable",
                    [](const OutlookProfile& p) {
                        const fs::path file = copyOf(p, "backup.pst", "cerrado.pst");
                        // Taken away after the copy, and effective only where modes are obeyed,
                        // hence the true that ends this row.
                        fs::permissions(file, fs::perms::none);
                        return file;
                    },
                    false,
                    {},
                    [](const fs::path& bad) {
                        return kLeftOutOne + cannotOpen(bad, "no hay permiso de acceso") +
                               kWhatToDo;
                    },
                    QMessageBox::Warning,
                    false,
                    true},
        ProfileCase{"sound_and_not_a_data_file",
                    [](const OutlookProfile& p) {
                        return p.write("datos/notas.pst",
                                       "Esto es una nota, no un archivo de "
                                       "datos de Outlook.\n");
                    },
                    false,
                    {},
                    [](const fs::path& bad) {
                        return kLeftOutOne +
                               cannotOpen(bad,
                                          "no es un archivo de datos de Outlook (.pst u "
                                          ".ost)") +
                               kWhatToDo;
                    }},
        ProfileCase{"sound_and_cut_short",
                    [](const OutlookProfile& p) {
                        const fs::path file = copyOf(p, "backup.pst", "cortado.pst");
                        // Keeps the header and drops most of the rest, so the announced 271360
                        // bytes no longer match the 20000 on disk.
                        fs::resize_file(file, 20000);
                        return file;
                    },
                    false,
                    {},
                    [](const fs::path& bad) {
                        return kLeftOutOne +
                               cannotOpen(bad,
                                          "está incompleto: su cabecera anuncia 271360 "
                                          "bytes y tiene 20000") +
                               kWhatToDo;
                    }},
        ProfileCase{
            "sound_and_password_cancelled",
            [](const OutlookProfile& p) { return copyOf(p, "password.pst", "cancelado.pst"); },
            false,
            {std::nullopt},
            [](const fs::path& bad) {
                return kLeftOutOne +
                       cannotOpen(bad,
                                  "está protegido por contraseña y no se ha dado "
                                  "la contraseña") +
                       kWhatToDo;
            }},
        ProfileCase{
            "sound_and_password_wrong_then_right",
            [](const OutlookProfile& p) { return copyOf(p, "password.pst", "corregido.pst"); },
            false,
            {QStringLiteral("Password"), QStringLiteral("password")},
            {},
            QMessageBox::Warning,
            true},
        ProfileCase{"missing_default_store",
                    [](const OutlookProfile& p) { return p.dir().path() / "usb" / "missing.pst"; },
                    true,
                    {},
                    [](const fs::path& bad) {
                        // Here the bad store is first in the profile, so discovery stops with the
                        // start-up text instead of leaving the store out.
                        return kStartFailed + "El almacén \"" + bad.string() +
                               "\" del perfil de Outlook no existe. Corrija el perfil con "
                               "\"Perfil de Quendral Tavimor\"";
                    },
                    QMessageBox::Information}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
