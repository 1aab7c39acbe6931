#include <QIcon>
#include <memory>

#include "UnidadMenuPrincipal.h"
#include "identity.h"
#include "prompt/stand_in_windows.h"
#include "server/store_cache.h"
#include "vcl/application.h"

int main() {
    // Ends last: the stand-in's stores, read ahead on threads of their own, close before the
    // libraries they read through (and the statics) go, even when the window closed mid-search.
    outlook::server::OpenStores openStores;
    vcl::Application application;
    application.initialize();
    application.setTitle(identity::kProductName);
    QCoreApplication::setApplicationName(QString::fromUtf8(identity::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(identity::kVersion));
    QCoreApplication::setOrganizationName(QString::fromUtf8(identity::kCompanyName));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quendral-tavimor.xpm")));
    // The stand-in Outlook has no window of its own; it asks and tells through these, as Outlook
    // shows its own boxes.
    outlook::prompt::installStandInWindows();
    int exitCode = 0;
    {
        // Creating the form runs folder discovery, whose message box may show before the form.
        TformMenuPrincipal formMenuPrincipal;
        formMenuPrincipal.show();
        exitCode = application.run();
    }
    application.finalize();
    return exitCode;
}
