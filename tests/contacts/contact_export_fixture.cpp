/*
 * Builds a profile with one store and runs the contact export on it through the main window. The
 * window is created at the first call of form(), so what it should discover must be written before
 * that.
 */
#include "contacts/contact_export_fixture.h"

namespace contacts_testing {

ContactExportTest::ContactExportTest()
    : m_store(m_profile.makeStore("Carpetas personales", {"Contactos"})) {
    m_profile.useStores({m_store});
}

void ContactExportTest::writeContacts(const std::vector<std::string>& cards) const {
    std::string file;
    // Nothing is put between cards, so each must end with its own line break.
    for (const auto& card : cards) file += card;
    m_profile.write(m_store / "Contactos" / "agenda.vcf", file);
}

TformMenuPrincipal& ContactExportTest::form() {
    if (!m_form) m_form = std::make_unique<TformMenuPrincipal>();
    return *m_form;
}

std::string ContactExportTest::exportContacts() {
    form().listaContactos();
    return form().ui().txtContactos->text();
}

std::string memoText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace contacts_testing
