// The window as designed: every control with its kind, place, texts and initial state, the tab
// order, and the handlers its events lead to.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <set>

#include "UnidadMenuPrincipal.h"
#include "window/form_without_outlook.h"

namespace {

// A size of -1 stands for "as large as its caption" (VCL's AutoSize); a null rectangle for a
// page, which its tab widget places.
constexpr int kAuto = -1;

// State words: "checked", "unchecked", "disabled" (its own Enabled), "hidden" (its own Visible),
// "masked" (typing shows "*"). Anchors are null where the control keeps the default left, top.
struct Control {
    // The object name, by which the test finds the widget anywhere below the form; the tab order
    // and the list of known controls use the same names.
    const char* name;
    // The exact class name from the meta-object, namespace included: a plain QLabel does not pass
    // for a vcl::Label, though a cast might accept one for the other.
    const char* kind;
    // The object name of what ownerOf returns, so a page names its tab widget here and not the
    // stack that Qt puts between them.
    const char* owner;
    // Relative to the parent widget, as pos() is. The two kAuto values make a width of -1, which
    // is not a null rectangle, so the position of such a control is still checked.
    QRect geometry;
    // What captionOf reads for the kind: a label's or button's text, a group's title, a page's tab
    // label, or the text in an edit or combo box. It is empty for kinds that have none.
    const char* caption;
    // A null pointer is itself an expectation: the widget must then have no "anchors" property at
    // all.
    const char* anchors = nullptr;
    // Words separated by single spaces. Leaving out "disabled", "hidden" or "masked" expects the
    // opposite, while a check state is compared only where a row gives one.
    const char* state = "";
    // The tooltip; the empty default expects the control to have none.
    const char* hint = "";
    // The default is an invalid colour, which skips the check, so a row without one says nothing
    // about the control's colour.
    QColor color = {};

    // Compares whole words, because "unchecked" contains "checked" and a substring search would
    // find both. An empty state splits into one empty word, which matches none of the words asked
    // for.
    bool is(const char* word) const { return QString::fromUtf8(state).split(u' ').contains(word); }
};

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);

// One control a row reads better than one field a line.
// clang-format off
const Control kControls[] = {
    {"PageControl1", "QTabWidget", "formMenuPrincipal", {0, 0, 592, 405},
     "", "left,top,right,bottom"},
    {"LWEB", "vcl::Label", "formMenuPrincipal", {0, 405, 592, 18},
     "https://www.quendraltavimor.es", "left,right,bottom", "", "", kBlue},
    {"TabSheet1", "QWidget", "PageControl1", {}, "Obtener contactos"},
    {"GroupBox2", "QGroupBox", "TabSheet1", {1, 2, 237, 76},
     "Datos del perfil ", nullptr, "disabled"},
    {"Label4", "QLabel", "GroupBox2", {22, 25, kAuto, kAuto}, "Nombre"},
    {"txtNombrePerfil", "QLineEdit", "GroupBox2", {61, 22, 172, 21}, "profile"},
    {"Label5", "QLabel", "GroupBox2", {5, 48, kAuto, kAuto}, "Contraseña"},
    {"txtContrasena", "QLineEdit", "GroupBox2", {61, 46, 76, 21}, "password", nullptr, "masked"},
    {"bObtenerCarpetas", "QPushButton", "GroupBox2", {139, 45, 95, 22},
     "Obtener carpetas", nullptr, "disabled"},
    {"GroupBox3", "QGroupBox", "TabSheet1", {246, 2, 334, 77}, "Datos de las carpetas "},
    {"Label1", "QLabel", "GroupBox3", {9, 25, kAuto, kAuto}, "Carpetas personales"},
    {"txtCarpetaPersonal", "vcl::ComboBox", "GroupBox3", {108, 22, 222, 21}, "Carpetas personales"},
    {"Label2", "QLabel", "GroupBox3", {57, 47, kAuto, kAuto}, "Contactos"},
    {"txtNombreContactos", "vcl::ComboBox", "GroupBox3", {108, 45, 222, 21}, ""},
    {"GroupBox1", "QGroupBox", "TabSheet1", {1, 85, 579, 84}, "Campos a obtener "},
    {"opNombre", "QCheckBox", "GroupBox1", {14, 21, kAuto, kAuto},
     "Obtener Nombre", nullptr, "checked"},
    {"opEmail", "QCheckBox", "GroupBox1", {14, 38, kAuto, kAuto},
     "Obtener email", nullptr, "checked"},
    {"opTelefonoMovil", "QCheckBox", "GroupBox1", {239, 21, kAuto, kAuto},
     "Obtener teléfono móvil", nullptr, "checked"},
    {"opTelefonoTrabajo", "QCheckBox", "GroupBox1", {239, 38, kAuto, kAuto},
     "Obtener teléfono trabajo", nullptr, "checked"},
    {"opPaginaWeb", "QCheckBox", "GroupBox1", {399, 37, kAuto, kAuto},
     "Página web", nullptr, "checked"},
    {"opTelefonoParticular", "QCheckBox", "GroupBox1", {399, 21, kAuto, kAuto},
     "Obtener teléfono particular", nullptr, "checked"},
    {"opEncabezado", "QCheckBox", "GroupBox1", {14, 63, kAuto, kAuto},
     "Añadir encabezado en la primera línea", nullptr, "checked"},
    {"bObterContactos", "QPushButton", "TabSheet1", {2, 172, 60, 25}, "&Obtener"},
    {"bpContactos", "vcl::ProgressBar", "TabSheet1", {65, 178, 115, 14}, ""},
    {"lInfoContactos", "vcl::Label", "TabSheet1", {184, 178, 394, 13}, "", "left,top,right"},
    {"txtContactos", "vcl::Memo", "TabSheet1", {1, 199, 580, 148}, "", "left,top,right,bottom"},
    {"bSalir", "QPushButton", "TabSheet1", {1, 351, 128, 25}, "&Salir", "left,bottom"},
    {"Button1", "QPushButton", "TabSheet1", {449, 351, 134, 25},
     "&Guardar en fichero", "right,bottom", "", "Guarda los resultados en un fichero de texto"},
    {"TabSheet2", "QWidget", "PageControl1", {}, "Obtener Email"},
    {"gEmail", "QGroupBox", "TabSheet2", {3, 2, 577, 104}, "Opciones "},
    {"Label3", "QLabel", "gEmail", {42, 25, kAuto, kAuto}, "Carpeta"},
    {"txtCarpetaEmail", "vcl::ComboBox", "gEmail", {83, 22, 314, 21}, "Carpetas personales"},
    {"Label6", "QLabel", "gEmail", {8, 48, kAuto, kAuto}, "Texto a buscar"},
    {"txtTextoBusquedaEmail", "vcl::Edit", "gEmail", {83, 47, 314, 21}, ""},
    {"bObtenerEmail", "QPushButton", "gEmail", {400, 45, 85, 25},
     "&Obtener Email", nullptr, "", "Obtiene los datos de los emails de la carpeta seleccionada"},
    {"opBuscarAsunto", "QCheckBox", "gEmail", {11, 81, kAuto, kAuto},
     "Buscar en el asunto", nullptr, "checked"},
    {"opBuscarCuerpo", "QCheckBox", "gEmail", {158, 81, kAuto, kAuto},
     "Buscar en cuerpo del email", nullptr, "unchecked"},
    {"opMostrarAsunto", "QCheckBox", "gEmail", {344, 81, kAuto, kAuto},
     "Mostrar sólo el Asunto y el emisor del Email", nullptr, "unchecked"},
    {"lInfoProgresoEmail", "vcl::Label", "gEmail", {7, 132, 530, 13}, "", "left,top,right"},
    {"lInfoProgresoEmail2", "vcl::Label", "gEmail", {8, 148, 529, 13}, "", "left,top,right"},
    {"bpEmail2", "vcl::ProgressBar", "gEmail", {11, 163, 475, 13}, "", "left,top,right"},
    {"lInfoEmailEncontrados", "vcl::Label", "gEmail", {8, 183, 405, 13},
     "", "left,top,right", "", "", kGreen},
    {"tabEmail", "QTabWidget", "TabSheet2", {3, 112, 576, 264},
     "", "left,top,right,bottom", "hidden"},
    {"tabEmailEmail", "QWidget", "tabEmail", {}, "Email"},
    {"txtEmail", "vcl::Memo", "tabEmailEmail", {0, 1, 566, 211}, "", "left,top,right,bottom"},
    {"lInfoEmailEncontrados2", "vcl::Label", "tabEmailEmail", {4, 218, 405, 13},
     "", "left,bottom", "", "", kGreen},
    {"bGuardarEmail", "QPushButton", "tabEmailEmail", {462, 215, 106, 21},
     "&Guardar en fichero", "right,bottom"},
    {"tabEmailErrores", "QWidget", "tabEmail", {}, "Resultado"},
    {"txtResultadoEmail", "vcl::Memo", "tabEmailErrores", {0, 1, 566, 232},
     "", "left,top,right,bottom"},
};
// clang-format on

// The tab widget for one of its pages, else the parent.
QWidget* ownerOf(QWidget* widget) {
    // Null for a top-level widget; the casts below turn null into null, so such a widget simply
    // returns its null parent.
    QWidget* parent = widget->parentWidget();
    // QTabWidget keeps its pages in an inner QStackedWidget, so TabSheet1's parent is that stack
    // and its grandparent is PageControl1. Both casts must succeed, or a stack used by itself
    // would be skipped as well.
    if (qobject_cast<QStackedWidget*>(parent) && qobject_cast<QTabWidget*>(parent->parentWidget()))
        return parent->parentWidget();
    return parent;
}

QString captionOf(QWidget* widget) {
    // Pages come first, since a page is a plain QWidget whose caption lives in its tab widget:
    // TabSheet1 gives the tab text "Obtener contactos" at its index in PageControl1.
    if (auto* tabs = qobject_cast<QTabWidget*>(ownerOf(widget))) {
        return tabs->tabText(tabs->indexOf(widget));
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    // Covers push buttons and check boxes alike. The text keeps its "&" shortcut marks, which is
    // why the table has "&Salir".
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    // For an editable combo box this is the text in its edit line, so it can be "Carpetas
    // personales" while the list has no items.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    // Memos, progress bars and tab widgets end here, and their rows have an empty caption to
    // match. A memo's text is compared in expectKindDefaults instead.
    return {};
}

// Holds what is the same for every control of a kind, so that the table needs no columns for it.
// Kinds without a branch here pass unchecked.
void expectKindDefaults(QWidget* widget) {
    if (auto* memo = qobject_cast<vcl::Memo*>(widget)) {
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_FALSE(memo->wordWrap());
        EXPECT_EQ(memo->text(), "");
    } else if (auto* combo = qobject_cast<vcl::ComboBox*>(widget)) {
        EXPECT_TRUE(combo->isEditable());
        // With NoInsert, Return in the edit line does not add the typed text to the list.
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(combo->count(), 0);
    } else if (auto* bar = qobject_cast<vcl::ProgressBar*>(widget)) {
        EXPECT_EQ(bar->min(), 0);
        EXPECT_EQ(bar->max(), 100);
        EXPECT_EQ(bar->position(), 0);
        EXPECT_FALSE(bar->isTextVisible());
    }
}

class DesignTimeForm : public ::testing::Test {
protected:
    // Must stay above m_form, which refers into it: members are made in the order of declaration.
    // Google Test makes a new fixture for each test, so every test starts from a newly created
    // form.
    FormWithoutOutlook m_window;
    TformMenuPrincipal& m_form = m_window.form;
};

}  // namespace

// Checks in both directions: each row of the table must find its control on the form, then each
// named widget on the form must have a row. A control that is added, renamed or removed therefore
// needs the table changed with it.
TEST_F(DesignTimeForm, every_control_has_its_designed_kind_place_texts_and_state) {
    std::set<QString> listed;
    for (const Control& expected : kControls) {
        SCOPED_TRACE(expected.name);
        // Recorded before any check of the row, for the second pass below.
        listed.insert(QString::fromUtf8(expected.name));
        auto* widget = m_form.findChild<QWidget*>(QString::fromUtf8(expected.name));
        // Stops the whole test, as the lines below use the pointer. Later rows and the search for
        // unlisted controls then go unchecked until the missing control is found.
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), expected.kind);
        EXPECT_EQ(ownerOf(widget)->objectName(), QString::fromUtf8(expected.owner));
        // Pages have the rectangle {}, whose width and height are 0, so their place and size are
        // left to the tab widget.
        if (!expected.geometry.isNull()) {
            EXPECT_EQ(widget->pos(), expected.geometry.topLeft());
            // Only the width is looked at to tell an automatic size. The hint depends on the font
            // and the caption, so fixed numbers would break with another font.
            const QSize size =
                expected.geometry.width() == kAuto ? widget->sizeHint() : expected.geometry.size();
            EXPECT_EQ(widget->size(), size);
        }
        EXPECT_EQ(captionOf(widget), QString::fromUtf8(expected.caption));
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(expected.hint));
        // Rows with a check state must be buttons, since the cast result is used without a test
        // for null. The second comparison is true for "checked" and false for "unchecked".
        if (expected.is("checked") || expected.is("unchecked")) {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->isChecked(), expected.is("checked"));
        }
        // Asks for the control's own setting, leaving out its ancestors. txtNombrePerfil lies in
        // the disabled GroupBox2 and isEnabled() would be false for it, yet here it must count as
        // enabled; bObtenerCarpetas is disabled by itself.
        EXPECT_EQ(widget->isEnabledTo(widget->parentWidget()), !expected.is("disabled"));
        // A stack hides each page but the current one, so TabSheet2 is hidden without being
        // designed so; pages are left out by their null rectangle.
        if (!expected.geometry.isNull()) {
            // isHidden() reports the widget's own state, whereas isVisible() would be false for
            // any control on a page or form that is not on screen.
            EXPECT_EQ(widget->isHidden(), expected.is("hidden"));
        }
        // Qt returns an invalid QVariant for a property that was never set, which is how a control
        // with default anchors is told from one with an empty value.
        const QVariant anchors = widget->property("anchors");
        if (expected.anchors) {
            EXPECT_EQ(anchors.toString(), QString::fromUtf8(expected.anchors));
        } else {
            EXPECT_FALSE(anchors.isValid());
        }
        if (expected.color.isValid()) {
            // What a label writes with, not merely what its palette holds.
            EXPECT_EQ(widget->palette().color(widget->foregroundRole()), expected.color);
        }
        // Applies to every line edit, so a field without "masked" must not hide its text either.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(edit->echoMode() == QLineEdit::Password, expected.is("masked"));
        }
        expectKindDefaults(widget);
    }
    // Nothing on the form that the table leaves out.
    for (QWidget* widget : m_form.findChildren<QWidget*>()) {
        // Widgets that Qt creates inside its own controls usually have no name or one starting
        // with "qt_", so a control of the form left without a name would slip through this pass.
        const QString name = widget->objectName();
        // Qt's own parts: tab bars' scroll buttons and the like.
        if (name.isEmpty() || name.startsWith(u"qt_") ||
            qobject_cast<QTabBar*>(widget->parentWidget()))
            continue;
        EXPECT_TRUE(listed.count(name)) << name.toStdString() << " is not in the table";
    }
}

TEST_F(DesignTimeForm, profile_box_disables_everything_it_holds) {
    // The search goes through all levels, and isEnabled() takes the ancestors into account. Most
    // of these controls are enabled by themselves, so enabling the box alone brings those back and
    // leaves bObtenerCarpetas disabled.
    for (QWidget* control : m_form.ui().GroupBox2->findChildren<QWidget*>()) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
}

TEST_F(DesignTimeForm, window_has_its_caption_client_area_place_font_link_and_first_pages) {
    EXPECT_EQ(m_form.windowTitle(), QStringLiteral("Quendral Tavimor"));
    // The page control's 405 pixels and the 18 of the link below it make the height: 405 + 18 =
    // 423.
    EXPECT_EQ(m_form.size(), QSize(592, 423));
    EXPECT_EQ(m_form.pos(), QPoint(72, 97));
    // Compares two roles of the form's own palette instead of a fixed colour, so the test holds
    // under any colour scheme.
    EXPECT_EQ(m_form.palette().color(QPalette::Window), m_form.palette().color(QPalette::Button));
    EXPECT_TRUE(m_form.autoFillBackground());
    EXPECT_EQ(m_form.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(m_form.font().pointSize(), 8);
    // font() gives what was asked for, QFontInfo what the system really uses. The two families
    // differ here, so the result depends on font substitution and on the installed fonts.
    const QFontInfo shown(m_form.font());
    // At 96 dots an inch 8 points are 8 * 96 / 72 = 10.67, rounded to 11 pixels; another screen
    // resolution gives another number.
    EXPECT_EQ(shown.pixelSize(), 11);
    EXPECT_EQ(shown.family(), QStringLiteral("Liberation Sans Narrow"));
    EXPECT_FALSE(m_form.windowIcon().pixmap(32, 32).isNull());
    // The mask drops the vertical flags, which share the same value and would make a plain
    // comparison fail.
    EXPECT_EQ(m_form.ui().LWEB->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(m_form.ui().LWEB->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(m_form.ui().PageControl1->currentWidget(), m_form.ui().TabSheet1);
    EXPECT_EQ(m_form.ui().tabEmail->currentWidget(), m_form.ui().tabEmailEmail);
}

TEST_F(DesignTimeForm, tab_moves_through_the_controls_in_the_designed_order) {
    // Differs from the order of the table on purpose: bObterContactos comes before the check
    // boxes, and opMostrarAsunto before opBuscarCuerpo. The controls of the first page all come
    // before those of the second.
    const QStringList expected = {"PageControl1",
                                  "bObterContactos",
                                  "txtContactos",
                                  "opNombre",
                                  "opEmail",
                                  "opTelefonoMovil",
                                  "opTelefonoTrabajo",
                                  "opPaginaWeb",
                                  "opTelefonoParticular",
                                  "opEncabezado",
                                  "txtNombrePerfil",
                                  "txtContrasena",
                                  "bObtenerCarpetas",
                                  "txtCarpetaPersonal",
                                  "txtNombreContactos",
                                  "bSalir",
                                  "Button1",
                                  "txtCarpetaEmail",
                                  "bObtenerEmail",
                                  "txtTextoBusquedaEmail",
                                  "opBuscarAsunto",
                                  "opMostrarAsunto",
                                  "opBuscarCuerpo",
                                  "tabEmail",
                                  "txtEmail",
                                  "bGuardarEmail",
                                  "txtResultadoEmail"};
    QStringList chain;
    // The focus chain is a ring through all widgets of the window, so the walk starts after the
    // form and ends when it comes back to it.
    for (QWidget* widget = m_form.nextInFocusChain(); widget != &m_form;
         widget = widget->nextInFocusChain()) {
        // Labels, group boxes and Qt's inner widgets are in the ring as well; skipping them leaves
        // the relative order of the listed controls. A listed control that is absent makes the
        // chain shorter and fails the comparison.
        if (expected.contains(widget->objectName())) chain << widget->objectName();
    }
    // Joined to one string each so that a failure prints both orders in full. The names hold no
    // spaces, so two different lists cannot join to the same text.
    EXPECT_EQ(chain.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

TEST_F(DesignTimeForm, each_event_is_wired_to_its_handler) {
    const struct {
        QObject* control;
        // Signatures are written in Qt's normalized form, without the SIGNAL or SLOT macros,
        // because the meta-object looks them up by exactly this text.
        const char* signal;
        const char* handler;
    } events[] = {
        {m_form.ui().bObtenerCarpetas, "clicked()", "bObtenerCarpetasClick()"},
        {m_form.ui().bObterContactos, "clicked()", "bObterContactosClick()"},
        {m_form.ui().Button1, "clicked()", "Button1Click()"},
        {m_form.ui().bObtenerEmail, "clicked()", "bObtenerEmailClick()"},
        {m_form.ui().bGuardarEmail, "clicked()", "bGuardarEmailClick()"},
        {m_form.ui().bSalir, "clicked()", "bSalirClick()"},
        {m_form.ui().LWEB, "clicked()", "LWEBClick2()"},
    };
    for (const auto& event : events) {
        SCOPED_TRACE(event.handler);
        const QMetaObject* sender = event.control->metaObject();
        // An unknown signature gives index -1, and method(-1) an invalid QMetaMethod, which the
        // assertions below catch before it is used. The handler is looked up in the same way and
        // must be declared as a slot.
        const QMetaMethod signal = sender->method(sender->indexOfSignal(event.signal));
        const QMetaMethod handler =
            m_form.metaObject()->method(m_form.metaObject()->indexOfSlot(event.handler));
        ASSERT_TRUE(signal.isValid());
        ASSERT_TRUE(handler.isValid());
        // Disconnecting succeeds only where the form connected the two.
        EXPECT_TRUE(QObject::disconnect(event.control, signal, &m_form, handler));
        // Puts back the connection that the check has just taken away, so the form stays wired for
        // the rest of the loop.
        QObject::connect(event.control, signal, &m_form, handler);
    }
}
