#include <QIcon>
#include <memory>

#include "UnidadMenuPrincipal.h"
#include "identity.h"
#include "prompt/password_dialog.h"
#include "server/store_cache.h"
#include "store/password_prompt.h"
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
    // The stand-in Outlook has no window of its own; for a protected data file it asks through
    // this one, as Outlook shows its own box.
    outlook::store::setPasswordPrompt(std::make_shared<outlook::prompt::PasswordDialog>());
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
