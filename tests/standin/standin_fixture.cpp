/*
 * Gives each test its own configuration directory, with the server registered and COM running on
 * the test's thread, and builds the contact and mail files that make up a store on disk. SetUp
 * runs before the test body; a test then writes its store and the profile naming it, and connects
 * last. Stores and profile live under the one temporary folder, m_dir.
 */
#include "standin/standin_fixture.h"

#include <cstdlib>

#include "com/automation.h"
#include "com/com_runtime.h"
#include "server/server_registration.h"

void StandInTest::SetUp() {
    // Set ahead of registration, and overwritten if already set, because the last argument is 1.
    setenv("XDG_CONFIG_HOME", (m_dir.path() / "config").c_str(), 1);
    outlook::server::registerServer();
    ASSERT_TRUE(com::SUCCEEDED(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED)));
}

void StandInTest::TearDown() {
    com::CoUninitialize();
}

void StandInTest::writeProfile(std::string_view lines) const {
    // "config" here must stay the same folder that SetUp puts in XDG_CONFIG_HOME.
    m_dir.write("config/quendral-tavimor/profile", lines);
}

std::string card(std::string_view fullName, std::string_view email) {
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + std::string(fullName) + "\r\n";
    // An empty address leaves the whole EMAIL line out, as in the second card of the sample store.
    if (!email.empty()) text += "EMAIL;TYPE=INTERNET:" + std::string(email) + "\r\n";
    return text + "END:VCARD\r\n";
}

std::string mail(std::string_view from, std::string_view subject, std::string_view body) {
    // The blank line after Content-Type ends the headers; line breaks inside the body are passed
    // on as the caller wrote them.
    return "From: " + std::string(from) +
           "\r\nTo: yo@example.es\r\nSubject: " + std::string(subject) +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
           std::string(body) + "\r\n";
}

std::filesystem::path StandInTest::writeSampleStore(const std::string& name) const {
    const std::filesystem::path store = m_dir.path() / "stores" / name;
    m_dir.write(store / "Contactos" / "agenda.vcf",
                card("Águeda Muñoz", "agueda@example.es") + card("Íñigo Peña", ""));
    m_dir.write(store / "Bandeja de entrada" / "001.eml",
                mail("Luis Pérez <luis@example.es>", "Presupuesto", "Hola,\r\nadjunto."));
    m_dir.write(store / "Bandeja de entrada" / "002.eml",
                mail("ana@example.es", "Reunión", "Nos vemos."));
    m_dir.write(store / "Bandeja de entrada" / "Proyectos" / "001.eml",
                mail("Marta <marta@example.es>", "Plan", "Texto"));
    // This folder has no message whose writing would create it, so it is made by itself.
    m_dir.makeDir(store / "Elementos enviados");
    return store;
}

com::Variant StandInTest::connect() const {
    return com::createOleObject("Outlook.Application").call("GetNameSpace", {"MAPI"});
}
