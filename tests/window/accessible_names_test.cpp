// What a screen reader hears of the window: each control by the label beside it, or by what it
// holds or measures where it has none, and never by the group box around it.
#include <gtest/gtest.h>

#include <QAccessible>

#include "support/accessible_controls.h"
#include "vcl/label.h"
#include "window/form_without_outlook.h"

namespace {

using testing_support::AccessibleControl;

// In the order Tab reaches them, the pages' tab bars included, with the progress bars among them.
// clang-format off
const std::vector<AccessibleControl> kControls = {
    {"qt_tabwidget_tabbar", "PageTabList", "Obtener contactos"},
    {"bObterContactos", "Button", "Obtener"},
    {"bpContactos", "ProgressBar", "Contactos obtenidos"},
    {"txtContactos", "EditableText", "Contactos"},
    {"opNombre", "CheckBox", "Obtener Nombre"},
    {"opEmail", "CheckBox", "Obtener email"},
    {"opTelefonoMovil", "CheckBox", "Obtener teléfono móvil"},
    {"opTelefonoTrabajo", "CheckBox", "Obtener teléfono trabajo"},
    {"opPaginaWeb", "CheckBox", "Página web"},
    {"opTelefonoParticular", "CheckBox", "Obtener teléfono particular"},
    {"opEncabezado", "CheckBox", "Añadir encabezado en la primera línea"},
    {"txtNombrePerfil", "EditableText", "Nombre"},
    {"txtContrasena", "EditableText", "Contraseña"},
    {"bObtenerCarpetas", "Button", "Obtener carpetas"},
    {"txtCarpetaPersonal", "ComboBox", "Carpetas personales"},
    {"txtNombreContactos", "ComboBox", "Contactos"},
    {"bSalir", "Button", "Salir"},
    {"Button1", "Button", "Guardar en fichero"},
    {"txtCarpetaEmail", "ComboBox", "Carpeta"},
    {"bObtenerEmail", "Button", "Obtener Email"},
    {"txtTextoBusquedaEmail", "EditableText", "Texto a buscar"},
    {"opBuscarAsunto", "CheckBox", "Buscar en el asunto"},
    {"opMostrarAsunto", "CheckBox", "Mostrar sólo el Asunto y el emisor del Email"},
    {"opBuscarCuerpo", "CheckBox", "Buscar en cuerpo del email"},
    {"bpEmail2", "ProgressBar", "Emails revisados de la carpeta"},
    {"qt_tabwidget_tabbar", "PageTabList", "Email"},
    {"txtEmail", "EditableText", "Email"},
    {"bGuardarEmail", "Button", "Guardar en fichero"},
    {"txtResultadoEmail", "EditableText", "Resultado"},
};
// clang-format on

TEST(AccessibleNames, each_control_of_the_window_is_named_by_its_label_or_what_it_holds) {
    FormWithoutOutlook window;
    EXPECT_EQ(testing_support::accessibleControls(window.form), kControls);
    EXPECT_EQ(testing_support::namedAfterGroupBox(window.form), std::vector<QString>());
    // Named by its label, a drop-down list still tells what it holds.
    const auto* folders =
        QAccessible::queryAccessibleInterface(window.form.ui().txtCarpetaPersonal);
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->text(QAccessible::Value), QStringLiteral("Carpetas personales"));
}

// The progress captions are empty at rest: a screen reader hears nothing of them, never the
// title of the group box around them, and what they show once they show something.
TEST(AccessibleNames, each_label_is_named_by_what_it_shows_and_an_empty_one_by_nothing) {
    FormWithoutOutlook window;
    const auto nameOf = [](QWidget* widget) {
        const auto* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    auto& ui = window.form.ui();
    for (vcl::Label* label : {ui.lInfoContactos, ui.lInfoProgresoEmail, ui.lInfoProgresoEmail2,
                              ui.lInfoEmailEncontrados, ui.lInfoEmailEncontrados2}) {
        EXPECT_EQ(nameOf(label), QString()) << label->objectName().toStdString();
    }
    ui.lInfoProgresoEmail->setCaption("Buscando en email 3 de 10");
    EXPECT_EQ(nameOf(ui.lInfoProgresoEmail), QStringLiteral("Buscando en email 3 de 10"));
}

TEST(AccessibleNames, a_drop_down_list_gives_its_childrens_places_and_none_for_others) {
    FormWithoutOutlook window;
    const auto* folders =
        QAccessible::queryAccessibleInterface(window.form.ui().txtCarpetaPersonal);
    ASSERT_NE(folders, nullptr);
    ASSERT_EQ(folders->childCount(), 2);
    for (int index = 0; index < folders->childCount(); ++index) {
        EXPECT_EQ(folders->indexOfChild(folders->child(index)), index);
    }
    EXPECT_EQ(folders->indexOfChild(QAccessible::queryAccessibleInterface(window.form.ui().bSalir)),
              -1);
    EXPECT_EQ(folders->indexOfChild(nullptr), -1);
}

}  // namespace
