// What a screen reader hears of the profile tool and its search: each control by its text, the
// lists by what they hold.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "profile_tool/find_dialog.h"
#include "profile_tool/profile_window.h"
#include "store/password_prompt.h"
#include "support/accessible_controls.h"
#include "support/temp_dir.h"
#include "tool_widgets.h"

namespace {

using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::ProfileWindow;
using testing_support::AccessibleControl;

// Both in tab order.
const std::vector<AccessibleControl> kWindowControls = {
    {"stores", "Tree", "Almacenes del perfil"},
    {"remove", "Button", "Quitar"},
    {"up", "Button", "Subir"},
    {"down", "Button", "Bajar"},
    {"unlock", "Button", "Escribir contraseña…"},
    {"addFile", "Button", "Añadir archivo…"},
    {"addDirectory", "Button", "Añadir carpeta…"},
    {"find", "Button", "Buscar archivos de Outlook…"},
    {"close", "Button", "Cerrar"},
};

// Compared as a whole vector, so a control that is missing, added or out of order fails as well as
// one with another name.
const std::vector<AccessibleControl> kSearchControls = {
    {"found", "Tree", "Archivos de Outlook encontrados"},
    {"stop", "Button", "Detener"},
    {"add", "Button", "Añadir al perfil"},
    {"close", "Button", "Cerrar"},
};

TEST(AccessibleNames, each_control_of_the_tool_and_its_search_is_named_by_what_it_shows) {
    outlook::store::setPasswordPrompt(nullptr);
    testing_support::TempDir dir;
    // An empty profile, and a single place to search, the temporary folder at depth 1, keep the
    // result independent of the user's own files and the search short.
    ProfileStores stores(dir.write("config/quendral-tavimor/profile", ""), {{dir.path(), 1}});
    ProfileWindow window(stores);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(testing_support::accessibleControls(window), kWindowControls);

    // The button is looked up by its text with the & of its shortcut, while the names expected
    // above are without it.
    profile_tool_test::button(window, QStringLiteral("Buscar archivos de &Outlook…"))->click();
    // The dialog exists only after the click, and the next line dereferences it, so a null pointer
    // has to end the test here.
    ASSERT_NE(window.findDialog(), nullptr);
    EXPECT_EQ(testing_support::accessibleControls(*window.findDialog()), kSearchControls);
    // Lets the search end before the window, the stores and the folder being searched are
    // destroyed, in that order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.findDialog()->isSearching(); }));
}

}  // namespace
