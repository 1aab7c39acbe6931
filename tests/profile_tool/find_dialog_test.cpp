// "Buscar archivos de Outlook…": what it finds on a disk from Windows, what it adds to the
// profile, and that it can always be stopped.
#include "profile_tool/find_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "fake_disk.h"
#include "profile_tool/profile_window.h"
#include "store/password_prompt.h"
#include "support/temp_dir.h"
#include "tool_widgets.h"

namespace {

using outlook::profile_tool::FindDialog;
using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::ProfileWindow;
using profile_tool_test::button;
using profile_tool_test::dataFileHeader;
using profile_tool_test::ObeyingFileModes;
using profile_tool_test::WindowsDisk;
using testing_support::contentsOf;

// Name, folder, kind and whether in the profile.
QStringList row(const QTreeWidget& list, int index) {
    return profile_tool_test::row(list, index, {0, 1, 3, 4});
}

QString text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

FindDialog* openSearch(ProfileWindow& window) {
    button(window, QStringLiteral("Buscar archivos de &Outlook…"))->click();
    return window.findDialog();
}

class FindDialogTest : public ::testing::Test {
protected:
    void SetUp() override { outlook::store::setPasswordPrompt(nullptr); }

    std::filesystem::path profileListing(const std::string& lines) {
        return m_dir.write("config/quendral-tavimor/profile", lines);
    }

    testing_support::TempDir m_dir;
};

TEST_F(FindDialogTest, lists_what_it_finds_and_adds_the_ticked_files_in_the_order_shown) {
    const WindowsDisk disk(m_dir, "disco");
    const auto outlookFolder = disk.ost.parent_path();
    const auto old = m_dir.write(outlookFolder / "antiguo.pst", dataFileHeader("SM", 14));
    const auto location = profileListing("# mis datos\n" + old.string() + "\n");
    ProfileStores stores(location, {{disk.root, 5}});
    ProfileWindow window(stores);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const ObeyingFileModes modes;
    FindDialog* dialog = openSearch(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buscar archivos de Outlook"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isSearching(); }));

    QTreeWidget& found = *dialog->list();
    ASSERT_EQ(found.topLevelItemCount(), 3);
    EXPECT_EQ(row(found, 0), (QStringList{"ana@example.com.ost", text(outlookFolder),
                                          ".ost de Outlook 2013 o posterior", "No"}));
    EXPECT_EQ(row(found, 1), (QStringList{"antiguo.pst", text(outlookFolder), ".pst ANSI", "Sí"}));
    EXPECT_EQ(row(found, 2),
              (QStringList{"Personal.pst", text(disk.pst.parent_path()), ".pst Unicode", "No"}));
    EXPECT_EQ(dialog->progress()->text(),
              QStringLiteral("Búsqueda terminada: se han encontrado 3 archivos de Outlook."));
    EXPECT_FALSE(dialog->stopButton()->isEnabled());
    // What the profile holds already cannot be ticked again.
    EXPECT_FALSE(found.topLevelItem(1)->flags() & Qt::ItemIsUserCheckable);

    QPushButton& add = *button(*dialog, QStringLiteral("&Añadir al perfil"));
    EXPECT_FALSE(add.isEnabled());
    found.topLevelItem(2)->setCheckState(0, Qt::Checked);
    found.topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Ticked by other means than a click, it still goes into the profile only once.
    found.topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(add.isEnabled());
    add.click();
    EXPECT_EQ(contentsOf(location), "# mis datos\n" + old.string() + "\n" + disk.ost.string() +
                                        "\n" + disk.pst.string() + "\n");
    EXPECT_EQ(row(found, 0)[3], "Sí");
    EXPECT_EQ(row(found, 2)[3], "Sí");
    EXPECT_FALSE(add.isEnabled());
    ASSERT_EQ(window.list()->topLevelItemCount(), 3);
    EXPECT_EQ(window.list()->topLevelItem(2)->text(2), text(disk.pst));

    // The window stays usable beside the search, and the search shows what it changes.
    window.list()->setCurrentItem(window.list()->topLevelItem(2));
    button(window, "&Quitar")->click();
    EXPECT_EQ(row(found, 2)[3], "No");
    EXPECT_TRUE(found.topLevelItem(2)->flags() & Qt::ItemIsUserCheckable);

    if (!modes.effective()) GTEST_SKIP() << "the unreadable folder is not: " << modes.why();
    EXPECT_EQ(dialog->skipped()->text(), QStringLiteral("1 carpeta no se pudo leer"));
}

TEST_F(FindDialogTest, stops_when_told_and_when_the_tool_closes) {
    // The system's programs and libraries, every folder: a search that is still going when the
    // user stops it.
    ProfileStores stores(profileListing(""), {{"/usr", 1000}});
    auto window = std::make_unique<ProfileWindow>(stores);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    FindDialog* dialog = openSearch(*window);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->progress()->text().startsWith("Buscando en /usr"); }));
    dialog->stopButton()->click();
    EXPECT_FALSE(dialog->stopButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isSearching(); }));
    EXPECT_TRUE(dialog->progress()->text().startsWith(QStringLiteral("Búsqueda detenida: ")))
        << dialog->progress()->text().toStdString();

    // Closing the tool closes the search with it, and the search's thread ends.
    dialog->close();
    dialog = openSearch(*window);
    const QPointer<FindDialog> open = dialog;
    ASSERT_TRUE(dialog->isSearching());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    window.reset();
}

}  // namespace
