/*
 * Gives a test an Outlook profile of its own by pointing XDG_CONFIG_HOME into a temporary folder
 * and registering the server, and puts the variable back at the end. Stores are made as
 * directories first and then listed in the profile file. The variable belongs to the whole
 * process, so objects that overlap must end in the reverse order of their creation. The free
 * functions build the text of contacts, lists and mails.
 */
#include "support/outlook_profile.h"

#include <cstdlib>

#include "server/server_registration.h"
#include "text/code_page.h"

namespace testing_support {

OutlookProfile::OutlookProfile() {
    // An unset variable and an empty one are told apart, so that each is restored as it was. The
    // value is copied because setenv may invalidate the pointer.
    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
        m_hadConfig = true;
        m_previousConfig = previous;
    }
    setenv("XDG_CONFIG_HOME", (m_dir.path() / "config").c_str(), 1);
    installOutlook();
}

OutlookProfile::~OutlookProfile() {
    // Registers again in case the test called removeOutlook(), so that the next test finds the
    // server.
    installOutlook();
    if (m_hadConfig) {
        setenv("XDG_CONFIG_HOME", m_previousConfig.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

void OutlookProfile::useStores(const std::vector<std::filesystem::path>& stores) const {
    std::string lines;
    // One path a line, in the order given, which decides the default store.
    for (const auto& store : stores) lines += store.string() + "\n";
    // "config" must stay the same folder that the constructor puts into XDG_CONFIG_HOME.
    m_dir.write("config/quendral-tavimor/profile", lines);
}

std::filesystem::path OutlookProfile::makeStore(const std::string& name,
                                                const std::vector<std::string>& folders) const {
    const auto store = m_dir.makeDir(std::filesystem::path("stores") / name);
    for (const auto& folder : folders) m_dir.makeDir(store / folder);
    return store;
}

std::filesystem::path OutlookProfile::write(const std::filesystem::path& relative,
                                            std::string_view bytes) const {
    return m_dir.write(relative, bytes);
}

void OutlookProfile::removeOutlook() {
    outlook::server::unregisterServer();
}

void OutlookProfile::installOutlook() {
    outlook::server::registerServer();
}

// Values go in as they are, without vCard escaping. FN is written even when the name is empty.
std::string vcard(const Contact& c) {
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + c.fullName + "\r\n";
    if (!c.email.empty()) text += "EMAIL;TYPE=INTERNET:" + c.email + "\r\n";
    if (!c.mobile.empty()) text += "TEL;TYPE=CELL:" + c.mobile + "\r\n";
    if (!c.business.empty()) text += "TEL;TYPE=WORK,VOICE:" + c.business + "\r\n";
    if (!c.home.empty()) text += "TEL;TYPE=HOME,VOICE:" + c.home + "\r\n";
    if (!c.homePage.empty()) text += "URL;TYPE=HOME:" + c.homePage + "\r\n";
    return text + "END:VCARD\r\n";
}

std::string vcard(std::string_view fullName) {
    return vcard(Contact{std::string(fullName), {}, {}, {}, {}, {}});
}

std::string distributionList(std::string_view name) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:" + std::string(name) +
           "\r\nMEMBER:mailto:uno@example.es\r\nEND:VCARD\r\n";
}

std::string eml(std::string_view from, std::string_view subject, std::string_view body) {
    // The empty line ends the headers; the body follows unchanged, with whatever line ends it has.
    return "From: " + std::string(from) +
           "\r\nTo: yo@example.es\r\nSubject: " + std::string(subject) +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n\r\n" +
           std::string(body);
}

// "é" goes in as the two bytes C3 A9 and comes out as the single byte E9.
std::string cp1252(std::string_view utf8) {
    return text::toCodePage(text::utf8ToUtf16(utf8));
}

}  // namespace testing_support
