/*
 * Writes mail stores into a test profile, drives the window's search through its own controls, and
 * builds the text a search should leave behind. A test creates directories with store(), names
 * them with searchIn(), calls search(), then compares emailLines() or resultLines() with blocks
 * put together by joined(). One form serves the whole test, so its options are set before the
 * click.
 */
#include "mail/mail_search_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "vcl/qt_text.h"

namespace mail_testing {

namespace {

void closingLines(Lines& lines) {
    for (const char* line : {"", "", "****************************************", "", ""}) {
        lines.emplace_back(line);
    }
}

}  // namespace

Lines bloque(const std::string& emisor, const std::string& asunto, const Lines& cuerpo) {
    Lines lines = {"Emisor: " + emisor, "Asunto: " + asunto};
    lines.insert(lines.end(), cuerpo.begin(), cuerpo.end());
    closingLines(lines);
    return lines;
}

Lines bloqueSoloAsunto(const std::string& emisor, const std::string& asunto) {
    Lines lines = {"Nombre emisor: " + emisor, "Asunto: " + asunto};
    closingLines(lines);
    return lines;
}

Lines joined(const std::vector<Lines>& blocks) {
    Lines all;
    for (const auto& block : blocks) all.insert(all.end(), block.begin(), block.end());
    return all;
}

// The message with an empty body gives the fixed part, and padding fills the rest. With 200 bytes
// of room, two lines of 78 letters plus CR LF take 160 and 40 letters follow. `bytes` must not be
// below the fixed part, since the unsigned subtraction would wrap.
std::string emlOfSize(const std::string& subject, std::size_t bytes) {
    const std::string from = "Ana <ana@example.es>";
    std::string body;
    const std::size_t room = bytes - testing_support::eml(from, subject, "").size();
    // Lines of 78 letters, as mail is written, then what is left.
    while (room - body.size() >= 80) body += std::string(78, 'x') + "\r\n";
    body += std::string(room - body.size(), 'x');
    return testing_support::eml(from, subject, body);
}

// The profile must already name the agenda store when the form is constructed.
MailSearchTest::MailSearchTest() {
    m_agenda = store("Agenda", {{"Contactos/ana.vcf", testing_support::vcard("Ana Gil")}});
    searchIn({m_agenda});
    m_form = std::make_unique<TformMenuPrincipal>();
}

std::filesystem::path MailSearchTest::store(const std::string& name, const std::vector<File>& files,
                                            const std::vector<std::string>& folders) const {
    const auto dir = m_profile.makeStore(name, folders);
    for (const auto& [path, bytes] : files) m_profile.write(dir / path, bytes);
    return dir;
}

void MailSearchTest::searchIn(const std::vector<std::filesystem::path>& stores) const {
    m_profile.useStores(stores);
}

TformMenuPrincipal& MailSearchTest::form() {
    return *m_form;
}

TformMenuPrincipal& MailSearchTest::shownForm() {
    auto& f = form();
    f.ui().PageControl1->setCurrentWidget(f.ui().TabSheet2);
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    return f;
}

void MailSearchTest::search(const std::string& carpeta, const std::string& texto) {
    auto& ui = form().ui();
    ui.txtCarpetaEmail->setText(carpeta);
    ui.txtTextoBusquedaEmail->setText(vcl::toQString(texto));
    ui.bObtenerEmail->click();
}

void MailSearchTest::searchWhile(const std::string& carpeta, std::function<void()> during) {
    // Queued before the click, because search() returns only after the click has been handled.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(during));
    search(carpeta);
}

Lines MailSearchTest::emailLines() {
    return form().ui().txtEmail->lines().lines();
}

Lines MailSearchTest::resultLines() {
    return form().ui().txtResultadoEmail->lines().lines();
}

}  // namespace mail_testing
