#include "vcl/application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QStyleFactory>
#include <QTranslator>
#include <memory>
#include <stdexcept>

#include "com/com_runtime.h"
#include "vcl/message_box.h"
#include "vcl/qt_text.h"

namespace vcl {

namespace {

// QApplication keeps references to these for its whole life.
int g_argc = 1;
char g_name[] = "Tavimor";
char* g_argv[] = {g_name, nullptr};

// The form asks for "MS Sans Serif" 8 pt, a Windows bitmap font, and places its controls to fit
// that font's narrow letters. At 11 pixels the label "Carpetas personales" takes 83 pixels in
// Liberation Sans Narrow and 101 in Liberation Sans, where the form leaves it 99 before the combo
// box beside it; DejaVu Sans, fontconfig's usual answer, takes 113.
void substituteWindowsFonts() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans Narrow"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

// Windows draws its common dialogs (saving a file, the edit boxes' menu) in the language of the
// system; Qt draws its own and needs its catalogues for that, which Debian keeps in
// qt6-translations-l10n (Qt's) and libqscintilla2-qt6-l10n (the memo's menu). A language with
// no catalogue leaves Qt's English.
void loadSystemTranslations(QCoreApplication& application) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qscintilla")}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(QLocale::system(), catalogue, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
}

std::string withFullStop(std::string text) {
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace

Application::Application() : QApplication(g_argc, g_argv) {
    substituteWindowsFonts();
    loadSystemTranslations(*this);
    // The form places every control by the pixel; a desktop style with wider frames or padding
    // would clip the 21-pixel edit boxes. Fusion keeps the layout the same everywhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) setStyle(fusion);
}

Application::~Application() {
    finalize();
}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::initialize() {
    if (!m_comInitialized) {
        m_comInitialized =
            com::SUCCEEDED(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED));
    }
}

void Application::finalize() {
    if (m_comInitialized) {
        com::CoUninitialize();
        m_comInitialized = false;
    }
}

std::string Application::title() const {
    return m_title.empty() ? toText(applicationName()) : m_title;
}

void Application::setTitle(std::string_view title) {
    m_title = title;
}

int Application::run() {
    return exec();
}

void Application::showException(const std::exception& error) {
    const Application* app = instance();
    MessageBox::show(MessageKind::Error, withFullStop(error.what()),
                     app ? app->title() : std::string());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        showException(std::runtime_error("Unknown exception"));
    }
    return false;
}

}  // namespace vcl
