// The profile tool's window: what the list shows and what its buttons do to the profile.
#include "profile_tool/profile_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "store/password_prompt.h"
#include "support/temp_dir.h"

namespace {

using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::ProfileWindow;
using testing_support::contentsOf;

QPushButton* button(QWidget& window, const QString& text) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

QStringList row(const QTreeWidget& list, int index) {
    const QTreeWidgetItem* item = list.topLevelItem(index);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
}

TEST(ProfileWindow, lists_the_stores_in_order_and_moves_adds_and_removes_them) {
    outlook::store::setPasswordPrompt(nullptr);
    testing_support::TempDir dir;
    dir.write("Correo/Entrada/1.eml", "Subject: hola\n\ncuerpo\n");
    dir.write("Agenda/Contactos/a.vcf", "BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\n");
    const auto location =
        dir.write("config/quendral-tavimor/profile", "# mis datos\n../../Correo\n");
    ProfileStores stores(location);
    ProfileWindow window(stores);
    window.setDirectoryChooser([&](QWidget*) { return std::optional(dir.path() / "Agenda"); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Perfil de Quendral Tavimor"));
    QTreeWidget& list = *window.list();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(row(list, 0),
              (QStringList{"Correo", "Se puede leer",
                           QString::fromStdString((dir.path() / "Correo").string())}));
    EXPECT_FALSE(button(window, "&Subir")->isEnabled());

    button(window, QStringLiteral("Añadir &carpeta…"))->click();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.currentItem()->text(0), "Agenda");
    EXPECT_TRUE(button(window, "&Subir")->isEnabled());
    EXPECT_FALSE(button(window, "&Bajar")->isEnabled());
    EXPECT_FALSE(button(window, QStringLiteral("&Escribir contraseña…"))->isEnabled());

    button(window, "&Subir")->click();
    EXPECT_EQ(row(list, 0)[0], "Agenda");
    EXPECT_EQ(list.currentItem()->text(0), "Agenda");
    EXPECT_EQ(contentsOf(location),
              "# mis datos\n" + (dir.path() / "Agenda").string() + "\n../../Correo\n");

    button(window, "&Quitar")->click();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(row(list, 0)[0], "Correo");
    EXPECT_EQ(contentsOf(location), "# mis datos\n../../Correo\n");
}

}  // namespace
