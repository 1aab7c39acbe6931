// The profile tool's window: what the list shows and what its buttons do to the profile.
#include "profile_tool/profile_window.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "store/password_prompt.h"
#include "support/modal_box.h"
#include "support/msg/item_file_writer.h"
#include "support/temp_dir.h"
#include "tool_widgets.h"

namespace {

using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::ProfileWindow;
using profile_tool_test::button;
using profile_tool_test::row;
using testing_support::contentsOf;
using testing_support::ModalBox;

// Drives one window through add, move and remove, checking after the changes both the rows and the
// text of the profile. The steps build on each other: each click acts on the row that the step
// before left selected.
TEST(ProfileWindow, lists_the_stores_in_order_and_moves_adds_and_removes_them) {
    outlook::store::setPasswordPrompt(nullptr);
    testing_support::TempDir dir;
    dir.write("Correo/Entrada/1.eml", "Subject: hola\n\ncuerpo\n");
    dir.write("Agenda/Contactos/a.vcf", "BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\n");
    const auto location =
        dir.write("config/quendral-tavimor/profile", "# mis datos\n../../Correo\n");
    ProfileStores stores(location);
    ProfileWindow window(stores);
    // The chooser takes the place of the folder dialog, so the click on the add button gets its
    // folder at once and no dialog blocks the test.
    window.setDirectoryChooser([&](QWidget*) { return std::optional(dir.path() / "Agenda"); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Perfil de Quendral Tavimor"));
    QTreeWidget& list = *window.list();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(row(list, 0),
              (QStringList{"Correo", "Se puede leer",
                           QString::fromStdString((dir.path() / "Correo").string())}));
    // With a single row there is nothing to move above, so the button is off.
    EXPECT_FALSE(button(window, "&Subir")->isEnabled());

    // click() runs the connected slots before it returns, so the list can be checked on the next
    // line.
    button(window, QStringLiteral("Añadir &carpeta…"))->click();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // The added store goes last and becomes the current row. That turns moving up on and leaves
    // moving down off, and the password button stays off because a plain folder has no password to
    // ask for.
    EXPECT_EQ(list.currentItem()->text(0), "Agenda");
    EXPECT_TRUE(button(window, "&Subir")->isEnabled());
    EXPECT_FALSE(button(window, "&Bajar")->isEnabled());
    EXPECT_FALSE(button(window, QStringLiteral("&Escribir contraseña…"))->isEnabled());

    button(window, "&Subir")->click();
    EXPECT_EQ(row(list, 0)[0], "Agenda");
    // The selection follows the store and not the row number. The removal further down depends on
    // this: it has to take out Agenda, now in row 0, and leave Correo.
    EXPECT_EQ(list.currentItem()->text(0), "Agenda");
    EXPECT_EQ(contentsOf(location),
              "# mis datos\n" + (dir.path() / "Agenda").string() + "\n../../Correo\n");

    button(window, "&Quitar")->click();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(row(list, 0)[0], "Correo");
    // Removing the added store brings the profile back to its first text, comment included.
    EXPECT_EQ(contentsOf(location), "# mis datos\n../../Correo\n");
}

// A drag from a file manager over the list, and its drop; whether the list took it.
bool dropOnto(QTreeWidget& list, const QList<QUrl>& urls) {
    // The events keep a pointer to this object and do not own it, so it has to outlive both of
    // them.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = list.viewport()->rect().center();
    // Events go to the viewport because that is the widget of an item view that receives drags and
    // drops.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    // Qt delivers no drop to a widget that refused the drag's entry, so the drop is not sent in
    // that case either.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    return drop.isAccepted();
}

// Drops a mixed set of paths and checks that the good ones are added even though one is refused
// and reported.
TEST(ProfileWindow, adds_dropped_files_and_folders_and_refuses_what_names_no_store) {
    outlook::store::setPasswordPrompt(nullptr);
    testing_support::TempDir dir;
    const auto folder = dir.makeDir("Correo");
    dir.write("Correo/Entrada/1.eml", "Subject: hola\n\ncuerpo\n");
    // The upper-case extension must count as .pst. The content is no data file, yet the path is
    // still added: what a drop refuses goes by the kind of path, and an unreadable store is shown
    // as such in the list.
    const auto pst = dir.write("copia.PST", "esto no es un archivo de datos");
    const auto notes = dir.write("notas.txt", "nada");
    const auto location = dir.write("config/quendral-tavimor/profile", "");
    ProfileStores stores(location);
    ProfileWindow window(stores);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeWidget& list = *window.list();
    const auto url = [](const std::filesystem::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    };

    // A web address is not a local file, so it is turned down when the drag enters, before any
    // drop and without a message.
    EXPECT_FALSE(dropOnto(list, {QUrl("https://example.com/a.pst")}));
    // Created before the drop so that it is already watching when the warning opens.
    ModalBox box;
    // The list accepts the drop as a whole although notas.txt names no store; the refusal is told
    // afterwards in the box.
    ASSERT_TRUE(dropOnto(list, {url(notes), url(folder), url(pst)}));
    ASSERT_TRUE(box.waitForBoxes(1));
    EXPECT_EQ(box.box().icon, QMessageBox::Warning);
    EXPECT_EQ(box.box().text.toStdString(), "No se ha añadido al perfil:\n«" + notes.string() +
                                                "» no es ni una carpeta de almacén ni un archivo "
                                                ".pst u .ost");
    // The two accepted paths are written in the order of the dropped URLs, and the refused one
    // leaves no trace in the profile.
    EXPECT_EQ(contentsOf(location), folder.string() + "\n" + pst.string() + "\n");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(row(list, 0)[0], "Correo");
    // After several additions the last one added is the current row.
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1));
}

TEST(ProfileWindow, a_folder_of_item_files_added_shows_as_readable_with_its_item_count) {
    outlook::store::setPasswordPrompt(nullptr);
    testing_support::TempDir dir;
    // The third name has its extension in capitals, so a count of 3 shows that case does not
    // matter when item files are recognised.
    for (const char* name : {"1.msg", "2.msg", "3.MSG"}) {
        dir.write(std::string("Guardados/Entrada/") + name,
                  msg_test::mailFile("IPM.Note", name, "Ana", "cuerpo"));
    }
    const auto location = dir.write("config/quendral-tavimor/profile", "");
    ProfileStores stores(location);
    ProfileWindow window(stores);
    window.setDirectoryChooser([&](QWidget*) { return std::optional(dir.path() / "Guardados"); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button(window, QStringLiteral("Añadir &carpeta…"))->click();
    QTreeWidget& list = *window.list();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(row(list, 0)[1], "Se puede leer");
    QStringList labels;
    // The text is looked for among all labels of the window, so the test does not depend on which
    // label carries it. On failure the texts found are printed, joined by bars.
    for (const QLabel* label : window.findChildren<QLabel*>()) labels << label->text();
    // The three files lie in Entrada, which is the one folder counted; Guardados itself is the
    // store and adds nothing to that number.
    EXPECT_TRUE(labels.contains(QStringLiteral("Se puede leer: 3 elementos en 1 carpeta.")))
        << labels.join('|').toStdString();
}

}  // namespace
