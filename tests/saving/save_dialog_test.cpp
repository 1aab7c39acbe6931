// vcl::SaveDialog on its own: VCL's filters as Qt shows and applies them, the folder it opens in,
// what it shows at the size it opens with, and nothing of the dialog left on disk but the folder
// saved to last.
#include "vcl/save_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/modal_box.h"
#include "support/save_dialog_user.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testing_support::cancelledIn;
using testing_support::Choice;
using testing_support::ModalBox;
using testing_support::SaveDialogUser;
using testing_support::saveIn;

// A VCL filter string alternates descriptions and patterns between bars, so this one holds two
// filters: index 1 shows the text files and index 2 every file. The first description spells out
// its pattern and the second does not, so a dialog that added or stripped patterns would fail the
// comparison.
const char kFormFilter[] = "Ficheros de texto (*.txt)|*.txt|Todos los ficheros|*.*";

// One filter string and what the dialog must make of it. Two ways of counting meet here:
// filterIndex counts from 1 as VCL does, pickedRow from 0 as the rows of a list do, so index 2 and
// row 1 are the same filter.
struct FilterCase {
    const char* name;
    const char* filter;
    int filterIndex;
    // None keeps the type the dialog opened with.
    std::optional<int> pickedRow;
    QStringList shown;
    QString selected;
    // Compared in order as well as in content, so the names must stand as the dialog lists them:
    // "LEEME" comes before "datos.tsv", capitals first.
    QStringList listed;

    friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, show_each_description_as_written_and_list_the_files_of_its_patterns) {
    const FilterCase& c = GetParam();
    testing_support::TempDir dir;
    // Empty files do, as only names are matched. "LEEME" has no dot and tells VCL's "*.*" from a
    // pattern that asks for one; the csv and tsv files show that both patterns of one filter are
    // applied.
    for (const char* name : {"notas.txt", "LEEME", "tabla.csv", "datos.tsv"}) dir.write(name, "");
    vcl::SaveDialog dialog;
    dialog.setFilter(c.filter);
    dialog.setFilterIndex(c.filterIndex);
    Choice look = cancelledIn(dir.path());
    look.filterRow = c.pickedRow;
    // Qt fills its file list in the background, so the simulated user waits for the expected names
    // before looking.
    look.waitToList = c.listed;
    ModalBox box;
    // The user must be in place before execute(), which does not return until the modal dialog has
    // been closed.
    SaveDialogUser user(box, {look});
    EXPECT_FALSE(dialog.execute(nullptr));
    EXPECT_EQ(user.dialog().filters, c.shown);
    EXPECT_EQ(user.dialog().filter, c.selected);
    EXPECT_EQ(user.dialog().listed, c.listed);
}

// The filter with several patterns writes its accented letter as the single byte E1, as in code
// page 1252, while the expected text is UTF-8: the case also checks that the dialog converts the
// filter's text. In the last case index 7 of two filters falls back to the first, and only
// notas.txt is listed.
INSTANTIATE_TEST_SUITE_P(
    Vcl, Filters,
    ::testing::Values(FilterCase{"text_files",
                                 kFormFilter,
                                 1,
                                 {},
                                 {"Ficheros de texto (*.txt)", "Todos los ficheros"},
                                 "Ficheros de texto (*.txt)",
                                 {"notas.txt"}},
                      // "*.*" is every file in VCL, those without a dot in the name too.
                      FilterCase{"every_file",
                                 kFormFilter,
                                 1,
                                 1,
                                 {"Ficheros de texto (*.txt)", "Todos los ficheros"},
                                 "Todos los ficheros",
                                 {"LEEME", "datos.tsv", "notas.txt", "tabla.csv"}},
                      FilterCase{"second_preselected_and_several_patterns",
                                 "Texto|*.txt|Hojas de c\xE1lculo|*.csv;*.tsv",
                                 2,
                                 {},
                                 {"Texto", "Hojas de cálculo"},
                                 "Hojas de cálculo",
                                 {"datos.tsv", "tabla.csv"}},
                      FilterCase{"index_out_of_range_preselects_the_first",
                                 kFormFilter,
                                 7,
                                 {},
                                 {"Ficheros de texto (*.txt)", "Todos los ficheros"},
                                 "Ficheros de texto (*.txt)",
                                 {"notas.txt"}}),
    [](const auto& param) { return std::string(param.param.name); });

// What the user picks goes back into the dialog object only when it is accepted. Here the second
// type is picked, which would be index 2, and after cancelling the index must still be 1.
TEST(SaveDialog, cancelling_keeps_the_file_name_and_the_filter_index) {
    testing_support::TempDir dir;
    vcl::SaveDialog dialog;
    dialog.setFilter(kFormFilter);
    dialog.setFileName("Contactos");
    Choice look = cancelledIn(dir.path());
    look.filterRow = 1;
    ModalBox box;
    SaveDialogUser user(box, {look});
    EXPECT_FALSE(dialog.execute(nullptr));
    EXPECT_EQ(dialog.fileName(), "Contactos");
    EXPECT_EQ(dialog.filterIndex(), 1);
}

// The user's folders of a test: HOME and XDG_CONFIG_HOME below a temporary folder, with a
// documents folder, for the life of the object.
class UserFolders {
public:
    // The old values are taken down before either variable is changed, so that the destructor can
    // put back exactly what was there. The configuration folder is only named, not made: whoever
    // saves the first file has to create it.
    UserFolders() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An absent variable is kept as nullopt, apart from one that is set but empty.
            m_previous.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        m_documents = m_dir.makeDir("home/Documents");
        setenv("HOME", (m_dir.path() / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_dir.path() / "config").c_str(), 1);
    }
    // The body runs before the members are destroyed, so the environment no longer names the
    // temporary folder by the time m_dir goes.
    ~UserFolders() {
        for (const auto& [name, value] : m_previous) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                // Setting an empty text instead would leave the variable present, which is not how
                // it was found.
                unsetenv(name);
            }
        }
    }
    // A copy would put the environment back a second time, perhaps while the other object is still
    // in use.
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    const testing_support::TempDir& dir() const { return m_dir; }
    const fs::path& documents() const { return m_documents; }
    // Where the dialog is expected to keep the last folder. The path is only worked out here; the
    // file need not exist before a save.
    fs::path remembered() const {
        return m_dir.path() / "config" / "quendral-tavimor" / "last-save-folder";
    }

private:
    testing_support::TempDir m_dir;
    fs::path m_documents;
    // The names point at string literals, which last as long as the program, so the bare pointers
    // stay valid.
    std::vector<std::pair<const char*, std::optional<std::string>>> m_previous;
};

QString qtPath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Each dialog is made anew, as at a later run: only the file kept in the user's configuration
// carries the folder over.
TEST(SaveDialog, opens_in_the_documents_folder_then_where_the_user_saved_last) {
    const UserFolders user;
    const fs::path reports = user.dir().makeDir("informes");
    // Three boxes for the three choices below, which are used up in order: dialog(0) is the save,
    // dialog(1) and dialog(2) the two that are cancelled.
    ModalBox box(3);
    SaveDialogUser dialogs(
        box, {saveIn(reports, QStringLiteral("Contactos.txt")), cancelledIn({}), cancelledIn({})});
    vcl::SaveDialog first;
    EXPECT_TRUE(first.execute(nullptr));
    EXPECT_EQ(dialogs.dialog(0).openedIn, qtPath(user.documents()));
    // The file holds the folder alone, without the name of the file saved, and ends in a newline.
    EXPECT_EQ(testing_support::contentsOf(user.remembered()), reports.string() + "\n");

    // A temporary dialog has no state from the first one, so the folder it opens in can only have
    // come from the file on disk.
    EXPECT_FALSE(vcl::SaveDialog().execute(nullptr));
    EXPECT_EQ(dialogs.dialog(1).openedIn, qtPath(reports));

    // A folder that has gone since, as a disk taken out, gives the documents folder again.
    fs::remove_all(reports);
    EXPECT_FALSE(vcl::SaveDialog().execute(nullptr));
    EXPECT_EQ(dialogs.dialog(2).openedIn, qtPath(user.documents()));
}

TEST(SaveDialog, opens_wide_enough_for_its_columns_titles) {
    const UserFolders user;
    // Placed in the documents folder, where a dialog without a remembered folder opens, so the
    // file is listed without the user going anywhere.
    user.dir().write("home/Documents/notas.txt", "");
    vcl::SaveDialog dialog;
    dialog.setFilter("Todos los ficheros|*.*");
    dialog.setOptions(vcl::SaveDialog::Option::EnableSizing);
    Choice look = cancelledIn({});
    // The dialog is looked at once its row is there, not while the list is still empty.
    look.waitToList = QStringList{"notas.txt"};
    ModalBox box;
    SaveDialogUser seeing(box, {look});
    EXPECT_FALSE(dialog.execute(nullptr));
    const auto seen = seeing.dialog();
    EXPECT_GE(seen.size.width(), 820);
    for (const QString& column : seen.columns) {
        // The suffix marks a column title that does not fit its column, so finding it means a
        // heading was cut.
        EXPECT_FALSE(column.endsWith(QStringLiteral(" (cortado)"))) << column.toStdString();
    }
    // The loop above would pass with no columns at all; the count makes sure that there were
    // titles to look at.
    EXPECT_EQ(seen.columns.size(), 4);
}

// What the helper process does with a file dialog, named by TAVIMOR_SETTINGS_PROBE:
// "save_dialog" saves a file through vcl::SaveDialog in TAVIMOR_SETTINGS_OUT after visiting a
// folder; "qt_file_dialog" opens and cancels Qt's own dialog, to show that it would write.
TEST(SaveDialogSettings, DISABLED_helper_process_uses_a_file_dialog) {
    const std::string probe = std::getenv("TAVIMOR_SETTINGS_PROBE");
    const fs::path out = std::getenv("TAVIMOR_SETTINGS_OUT");
    ModalBox box;
    if (probe == "save_dialog") {
        vcl::SaveDialog dialog;
        dialog.setFilter(kFormFilter);
        dialog.setDefaultExt("txt");
        dialog.setFileName("Contactos");
        Choice save = saveIn(out);
        save.filterRow = 1;
        SaveDialogUser user(box, {save});
        EXPECT_TRUE(dialog.execute(nullptr));
        EXPECT_EQ(dialog.fileName(), out / "Contactos.txt");
    } else {
        QFileDialog dialog;
        // Qt's own widget dialog has to be the one shown, since a native one would leave its
        // settings elsewhere or nowhere and the comparison would prove nothing.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(QString::fromStdString(out.string()));
        dialog.exec();
    }
}

// Lists folders as well as files, relative to the given folder: a single
// config/quendral-tavimor/last-save-folder gives two entries. They are sorted because directory
// iteration has no fixed order.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The helper's probe name and the full contents expected in the configuration folder, in the
// sorted form of filesBelow, with each folder before what it holds.
struct SettingsCase {
    const char* probe;
    std::vector<std::string> configFiles;

    friend void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.probe; }
};

class SettingsFiles : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFiles, none_appear_after_using_the_save_dialog) {
    const SettingsCase& c = GetParam();
    testing_support::TempDir dir;
    const fs::path home = dir.makeDir("home");
    const fs::path config = dir.makeDir("config");
    const fs::path runtime = dir.makeDir("runtime");
    // The XDG rules want the runtime folder open to its owner alone, and Qt complains of one that
    // is not.
    fs::permissions(runtime, fs::perms::owner_all);
    // Starts from the parent's environment so that the helper keeps what it needs to run, such as
    // the choice of Qt platform, and replaces only the folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    // Caches (fonts) and data are no settings; they are kept out of the two folders watched.
    environment.insert("XDG_CACHE_HOME", QString::fromStdString(dir.makeDir("cache").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dir.makeDir("data").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    environment.insert("TAVIMOR_SETTINGS_PROBE", c.probe);
    environment.insert("TAVIMOR_SETTINGS_OUT", QString::fromStdString(dir.makeDir("out").string()));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests",
                  "--gtest_filter=SaveDialogSettings.DISABLED_helper_process_uses_a_file_dialog"});
    ASSERT_TRUE(helper.waitForFinished(60000));
    // A failed expectation in the helper makes its exit code nonzero, so it surfaces here with its
    // output. The checks below would mean nothing after a helper that did not do its work.
    ASSERT_EQ(helper.exitCode(), 0) << helper.readAllStandardOutput().toStdString();
    EXPECT_TRUE(filesBelow(home).empty());
    EXPECT_EQ(filesBelow(config), c.configFiles);
    // Only the save_dialog case ends in this name. Sorting puts the file after its folder, so
    // back() is the file and can be read.
    if (!c.configFiles.empty() && c.configFiles.back() == "quendral-tavimor/last-save-folder") {
        EXPECT_EQ(testing_support::contentsOf(config / c.configFiles.back()),
                  (dir.path() / "out").string() + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SettingsFiles,
    // The folder saved to last is all that the program's own dialog keeps.
    ::testing::Values(SettingsCase{"save_dialog",
                                   {"quendral-tavimor", "quendral-tavimor/last-save-folder"}},
                      // The same check catches Qt's own dialog writing its settings.
                      SettingsCase{"qt_file_dialog", {"QtProject.conf"}}),
    [](const auto& param) { return std::string(param.param.probe); });

}  // namespace
