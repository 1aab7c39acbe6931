#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "support/outlook_profile.h"

namespace contacts_testing {

// The header line with all six fields checked, in Windows-1252 without its line break.
inline const std::string kEncabezado =
    "\"Nombre\"; \"Email\"; \"Tel\xE9"
    "fono m\xF3vil\"; \"Tel\xE9"
    "fono trabajo\"; "
    "\"Tel\xE9"
    "fono particular\"; \"P\xE1gina web\"";

inline const std::string kErrorAcceso =
    "No se ha podido acceder a Outlook. Se ha producido el siguiente error: ";

// A profile whose one store, "Carpetas personales", holds the folder "Contactos" (filled by
// the test) and whatever else a test writes, and the window opened over it. Discovery picks
// the store and the contacts folder, as the user finds them on opening the program.
class ContactExportTest : public ::testing::Test {
protected:
    ContactExportTest();

    // Writes the cards, in this order, as one .vcf file of the folder "Contactos".
    void writeContacts(const std::vector<std::string>& cards) const;
    const std::filesystem::path& store() const { return m_store; }

    // The window, opened on first use.
    TformMenuPrincipal& form();
    // Runs the export and gives the memo's text as it would be saved.
    std::string exportContacts();

    testing_support::OutlookProfile m_profile;

private:
    std::filesystem::path m_store;
    std::unique_ptr<TformMenuPrincipal> m_form;
};

// Lines in Windows-1252, each followed by CR LF, as the memo's whole text.
std::string memoText(const std::vector<std::string>& lines);

}  // namespace contacts_testing
