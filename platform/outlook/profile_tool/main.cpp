// "Perfil de Quendral Tavimor": where the user lists the data files and store directories that
// the stand-in Outlook opens, as Outlook's own mail-profile settings do.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "profile/profile_file.h"
#include "profile_tool/profile_stores.h"
#include "profile_tool/profile_window.h"
#include "prompt/password_dialog.h"
#include "store/password_prompt.h"
#include "store/store_texts.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(outlook::store::kProfileToolName));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quendral-tavimor.xpm")));
    // The file dialogs follow the desktop's language, through Qt's own catalogue.
    QTranslator qtbase;
    if (qtbase.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtbase);
    }
    outlook::store::setPasswordPrompt(std::make_shared<outlook::prompt::PasswordDialog>());
    try {
        outlook::profile_tool::ProfileStores stores(outlook::profile::profileLocation());
        outlook::profile_tool::ProfileWindow window(stores);
        window.show();
        return application.exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QString::fromUtf8(outlook::store::kProfileToolName),
                              QString::fromUtf8(error.what()));
        return 1;
    }
}
