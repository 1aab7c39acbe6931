// Renders the real window, page by page, to PNG files in the folder given: what the program
// shows at start on each page, the e-mail page while a search runs (options box enlarged to its
// progress panel, results hidden) and after it, and the window enlarged, for the anchors.
//
// Folder discovery runs as in the program; a message box it shows is answered and its text
// printed, so that the tool never waits for a person.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "UnidadMenuPrincipal.h"
#include "identity.h"
#include "vcl/application.h"

namespace {

void answerBoxes() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    const auto* message = qobject_cast<QMessageBox*>(box);
    std::fprintf(stderr, "answered a box \"%s\": %s\n", qPrintable(box->windowTitle()),
                 message ? qPrintable(message->text()) : "");
    box->close();
}

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool save(QWidget& window, const QDir& folder, const char* name) {
    settle();
    const QString path = folder.filePath(QString::fromUtf8(name));
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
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

    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, &answerBoxes);
    answering.start(50);

    TformMenuPrincipal form;
    auto& ui = form.ui();
    form.show();
    settle();
    bool ok = save(form, folder, "obtener-contactos.png");

    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    ok = save(form, folder, "obtener-email.png") && ok;

    // A search under way, with progress texts of the length the search writes.
    ui.tabEmail->hide();
    ui.gEmail->resize(ui.gEmail->width(), 214);
    ui.lInfoProgresoEmail->setCaption("Obteniendo carpeta Bandeja de entrada");
    ui.lInfoProgresoEmail2->setCaption("Buscando en email 137 de 412");
    ui.bpEmail2->setMin(1);
    ui.bpEmail2->setMax(412);
    ui.bpEmail2->setPosition(137);
    ui.lInfoEmailEncontrados->setCaption("Emails encontrados: 12");
    ok = save(form, folder, "obtener-email-buscando.png") && ok;

    // The search over: the results below the options box.
    ui.gEmail->resize(ui.gEmail->width(), 104);
    ui.tabEmail->show();
    ui.txtEmail->addLine("Emisor: Quendral Tavimor");
    ui.txtEmail->addLine("Asunto: Prueba de b\xfasqueda");
    ui.lInfoEmailEncontrados2->setCaption("Emails encontrados: 12");
    ok = save(form, folder, "obtener-email-resultado.png") && ok;

    form.resize(form.width() + 100, form.height() + 50);
    ok = save(form, folder, "obtener-email-ampliada.png") && ok;
    ui.PageControl1->setCurrentWidget(ui.TabSheet1);
    ok = save(form, folder, "obtener-contactos-ampliada.png") && ok;

    application.finalize();
    return ok ? 0 : 1;
}
