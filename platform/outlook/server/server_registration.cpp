#include "server/server_registration.h"

#include "com/com_runtime.h"
#include "com/object_factory.h"
#include "prompt/password_dialog.h"
#include "server/object_model.h"
#include "store/password_prompt.h"

namespace outlook::server {

namespace {

// Outlook.Application's own class id.
constexpr com::CLSID kOutlookApplication = {
    0x0006F03A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Installing Outlook registers its class, and Outlook brings its own window for passwords.
const bool g_registeredAtStartUp =
    (registerServer(), store::setPasswordPrompt(std::make_shared<prompt::PasswordDialog>()), true);

}  // namespace

void registerServer() {
    com::registerClass(u"Outlook.Application", kOutlookApplication, &makeApplication);
}

void unregisterServer() {
    com::unregisterClass(u"Outlook.Application");
}

}  // namespace outlook::server
