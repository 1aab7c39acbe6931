#include "server/server_registration.h"

#include "com/com_runtime.h"
#include "com/object_factory.h"
#include "server/object_model.h"

namespace outlook::server {

namespace {

// Outlook.Application's own class id.
constexpr com::CLSID kOutlookApplication = {
    0x0006F03A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Installing Outlook registers its class. Its window for passwords is no part of the server: a
// program with a window hands it over at start-up (store::setPasswordPrompt).
const bool g_registeredAtStartUp = (registerServer(), true);

}  // namespace

void registerServer() {
    com::registerClass(u"Outlook.Application", kOutlookApplication, &makeApplication);
}

void unregisterServer() {
    com::unregisterClass(u"Outlook.Application");
}

}  // namespace outlook::server
