#pragma once

// Registers the stand-in as the class of ProgID "Outlook.Application", as installing Outlook
// does on Windows. The program's executable links this library whole, so a static initializer
// registers it before main(); tests register and unregister it themselves to play an Outlook
// that is installed or absent.
namespace outlook::server {

void registerServer();
void unregisterServer();

}  // namespace outlook::server
