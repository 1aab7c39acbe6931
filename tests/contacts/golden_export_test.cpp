#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "contacts/contact_export_fixture.h"

namespace {

using contacts_testing::ContactExportTest;

const std::filesystem::path kData =
    std::filesystem::path(TAVIMOR_SOURCE_DIR) / "tests/contacts/data";

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// data/agenda holds a dozen contacts and two groups: vCard 2.1 as Outlook exports it
// (Windows-1252, quoted-printable with soft line breaks, CR LF) and 3.0/4.0 as phones and
// address books write it (UTF-8, folded lines, escapes, item groups, tel: and mailto: values).
// data/agenda.txt was written by hand from the cards, field by field, and not from a run of
// the program; its bytes were then read back through iconv -f windows-1252 and od -c to check
// the accents, the euro sign (0x80), the CR LF endings and the '?' for each character that
// Windows-1252 lacks (Ł, ś, and the emoji as one).
TEST_F(ContactExportTest, exports_the_sample_address_book_byte_for_byte) {
    for (const auto& file : std::filesystem::directory_iterator(kData / "agenda")) {
        m_profile.write(store() / "Contactos" / file.path().filename(), readBytes(file.path()));
    }
    const std::string expected = readBytes(kData / "agenda.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(exportContacts(), expected);
    EXPECT_EQ(form().ui().lInfoContactos->caption(), "Obteniendo contacto 14 de 14");
}

}  // namespace
