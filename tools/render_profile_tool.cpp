// Renders "Perfil de Quendral Tavimor" and its "Buscar archivos de Outlook…" to PNG files in the
// folder given: the window, the search while it runs and when it is over, and the window with
// the files it added. The search looks at a disk from Windows made in a temporary folder, with
// copies of the sample files when the samples folder is given, and then at /usr, so that it is
// still going when it is grabbed. Then an empty profile, a wrong password asked again, and the
// question at closing about stores that cannot be read.
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "profile_tool/find_dialog.h"
#include "profile_tool/profile_stores.h"
#include "profile_tool/profile_window.h"
#include "prompt/password_dialog.h"
#include "store/password_prompt.h"
#include "widget_png.h"

namespace {

namespace fs = std::filesystem;
using outlook::profile_tool::FindDialog;
using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::ProfileWindow;

// A sample copied in, or, without samples, a header of that content type and version.
void put(const fs::path& target, const fs::path& sample, const char* type, int version) {
    fs::create_directories(target.parent_path());
    std::error_code error;
    if (!sample.empty() && fs::copy_file(sample, target, error)) return;
    std::string header(512, '\0');
    header.replace(0, 4, "!BDN");
    header.replace(8, 2, type);
    header[10] = static_cast<char>(version);
    std::ofstream(target, std::ios::binary) << header;
}

QPushButton* button(QWidget& window, const QString& text) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    std::fprintf(stderr, "no button %s\n", qPrintable(text));
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> [samples folder]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    QTranslator qtbase;
    if (qtbase.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtbase);
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const fs::path samples = argc == 3 ? fs::path(argv[2]) : fs::path();
    const auto sample = [&](const char* name) {
        return samples.empty() ? samples : samples / name;
    };

    QTemporaryDir temporary;
    const fs::path top = temporary.path().toStdString();
    const fs::path disk = top / "media/ana/WINDOWS";
    const fs::path ana = disk / "Users/ana";
    const fs::path outlook = ana / "AppData/Local/Microsoft/Outlook";
    put(outlook / "ana@example.com.ost", sample("outlook-com.ost"), "SO", 36);
    put(outlook / "Outlook.pst", sample("outlook98.pst"), "SM", 14);
    put(ana / "Documents/Outlook Files/Personal.pst", sample("outlook.pst"), "SM", 23);
    put(ana / "Documents/Outlook Files/Archivo 2019.pst", sample("unicode-test.pst"), "SM", 23);
    put(ana / "Documents/receta.pst", sample("not-a-pst.pst"), "", 0);
    const fs::path location = top / "config/quendral-tavimor/profile";
    fs::create_directories(location.parent_path());
    std::ofstream(location) << (ana / "Documents/Outlook Files/Personal.pst").string() << '\n';

    ProfileStores stores(location.string(), {{disk, 5}, {"/usr", 6}});
    ProfileWindow window(stores);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    bool ok = render::saveWidgetPng(window, out, "find-ventana.png");

    button(window, QStringLiteral("Buscar archivos de &Outlook…"))->click();
    FindDialog& dialog = *window.findDialog();
    if (!QTest::qWaitForWindowExposed(&dialog)) return 1;
    const bool going = QTest::qWaitFor(
        [&] {
            return dialog.list()->topLevelItemCount() == 4 &&
                   dialog.progress()->text().startsWith(QStringLiteral("Buscando en /usr"));
        },
        10000);
    ok = going && dialog.isSearching() && render::saveWidgetPng(dialog, out, "find-buscando.png") &&
         ok;
    ok = QTest::qWaitFor([&] { return !dialog.isSearching(); }, 120000) && ok;
    dialog.list()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    dialog.list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    ok = render::saveWidgetPng(dialog, out, "find-resultado.png") && ok;
    button(dialog, QStringLiteral("&Añadir al perfil"))->click();
    ok = render::saveWidgetPng(dialog, out, "find-anadidos.png") && ok;
    dialog.close();
    ok = render::saveWidgetPng(window, out, "find-perfil.png") && ok;

    // An empty profile, with its hint under the list.
    const fs::path emptyLocation = top / "config-vacio/quendral-tavimor/profile";
    fs::create_directories(emptyLocation.parent_path());
    std::ofstream(emptyLocation) << "";
    ProfileStores none(emptyLocation, {});
    ProfileWindow empty(none);
    empty.show();
    ok = QTest::qWaitForWindowExposed(&empty) &&
         render::saveWidgetPng(empty, out, "perfil-vacio.png") && ok;
    empty.hide();

    // A protected file given a wrong password, then the right one; then the question at
    // closing, for a file that is not there and one that is no data file.
    const fs::path otherLocation = top / "config-otro/quendral-tavimor/profile";
    fs::create_directories(otherLocation.parent_path());
    const fs::path locked = ana / "Documents/Outlook Files/Protegido.pst";
    put(locked, sample("password.pst"), "SM", 23);
    std::ofstream(otherLocation) << locked.string() << '\n'
                                 << (top / "media/usb/Archivo 2015.pst").string() << '\n'
                                 << (ana / "Documents/receta.pst").string() << '\n';
    outlook::store::setPasswordPrompt(std::make_shared<outlook::prompt::PasswordDialog>());
    int boxes = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        ++boxes;
        if (auto* input = qobject_cast<QInputDialog*>(box)) {
            if (boxes == 2)
                ok = render::saveWidgetPng(*input, out, "contrasena-otra-vez.png") && ok;
            input->setTextValue(boxes == 1 ? QStringLiteral("clave") : QStringLiteral("password"));
            input->accept();
        } else if (auto* question = qobject_cast<QMessageBox*>(box)) {
            ok = render::saveWidgetPng(*question, out, "pregunta-cerrar.png") && ok;
            for (QAbstractButton* b : question->buttons()) {
                if (b->text() == QStringLiteral("&Mantener")) b->click();
            }
        }
    });
    answering.start(50);
    ProfileStores other(otherLocation, {});
    ProfileWindow tool(other);
    tool.show();
    if (!QTest::qWaitForWindowExposed(&tool)) return 1;
    tool.list()->setCurrentItem(tool.list()->topLevelItem(0));
    button(tool, QStringLiteral("&Escribir contraseña…"))->click();
    ok = render::saveWidgetPng(tool, out, "perfil-desbloqueado.png") && ok;
    tool.close();
    ok = boxes == 3 && ok;
    return ok ? 0 : 1;
}
