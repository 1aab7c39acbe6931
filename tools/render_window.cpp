// Renders the real window, page by page, to PNG files in the folder given: what the program
// shows at start on each page, the contacts exported, the e-mail page while a real search runs
// (options box enlarged to its progress panel, results hidden) and after it, and the window
// enlarged, for the anchors. Run it on a profile with data, e.g. the demo profile.
//
// Folder discovery runs as in the program; a message box it shows is saved (aviso-1.png, …),
// answered and its text printed, so that the tool never waits for a person.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "UnidadMenuPrincipal.h"
#include "identity.h"
#include "prompt/stand_in_windows.h"
#include "vcl/application.h"
#include "widget_png.h"

namespace {

void answerBoxes(const QDir& folder) {
    static int shown = 0;
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    render::settle();
    const QByteArray name = QStringLiteral("aviso-%1.png").arg(++shown).toUtf8();
    render::saveWidgetPng(*box, folder, name.constData());
    const auto* message = qobject_cast<QMessageBox*>(box);
    std::fprintf(stderr, "answered a box \"%s\": %s\n", qPrintable(box->windowTitle()),
                 message ? qPrintable(message->text()) : "");
    box->close();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    vcl::Application application;
    application.initialize();
    application.setTitle(identity::kProductName);
    // As the program's start: a protected data file is asked for, and the box answered below.
    outlook::prompt::installStandInWindows();

    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&folder] { answerBoxes(folder); });
    answering.start(50);

    TformMenuPrincipal form;
    auto& ui = form.ui();
    form.show();
    render::settle();
    bool ok = render::saveWidgetPng(form, folder, "obtener-contactos.png");

    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    ok = render::saveWidgetPng(form, folder, "obtener-email.png") && ok;

    // The contacts exported by the real command.
    ui.PageControl1->setCurrentWidget(ui.TabSheet1);
    form.bObterContactosClick();
    ok = render::saveWidgetPng(form, folder, "obtener-contactos-exportados.png") && ok;

    // A real search over every folder, grabbed once while it runs (from the input it lets
    // through) and again when it is over, on both result pages.
    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    ui.txtCarpetaEmail->setText("Todas las carpetas");
    ui.txtTextoBusquedaEmail->setText(QStringLiteral("presupuesto"));
    ui.opBuscarCuerpo->setChecked(true);
    bool grabbedWhileSearching = false;
    QTimer::singleShot(0, &form, [&] {
        grabbedWhileSearching = render::saveWidgetPng(form, folder, "obtener-email-buscando.png");
    });
    form.bObtenerEmailClick();
    ok = grabbedWhileSearching && ok;
    ok = render::saveWidgetPng(form, folder, "obtener-email-resultado.png") && ok;
    ui.tabEmail->setCurrentWidget(ui.tabEmailErrores);
    ok = render::saveWidgetPng(form, folder, "obtener-email-resumen.png") && ok;
    ui.tabEmail->setCurrentWidget(ui.tabEmailEmail);

    form.resize(form.width() + 100, form.height() + 50);
    ok = render::saveWidgetPng(form, folder, "obtener-email-ampliada.png") && ok;
    ui.PageControl1->setCurrentWidget(ui.TabSheet1);
    ok = render::saveWidgetPng(form, folder, "obtener-contactos-ampliada.png") && ok;

    // The save dialog at the size it opens with, grabbed and closed by the box answerer.
    form.Button1Click();

    application.finalize();
    return ok ? 0 : 1;
}
