/*
 * Writes vCard text into a store directory and checks the item fields read back from it. The table
 * of contacts covers versions 2.1, 3.0 and 4.0 and goes through onlyItem(), one card per file;
 * separate tests cover group cards, which become distribution lists, and several cards in one
 * file. Inputs are raw bytes in the charset under test, while the expected values are UTF-8 with
 * CRLF line breaks.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory_store/store_fixture.h"
#include "support/temp_dir.h"

namespace {

using directory_store_test::onlyItem;
using outlook::directory::openDirectoryStore;
using outlook::store::ItemKind;

// One card and the fields expected from it; an empty string means that the field must come back
// empty. The `what` becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct ContactCase {
    const char* what;
    const char* vcf;
    const char* fullName;
    const char* email;
    const char* mobile;
    const char* business;
    const char* home;
    const char* homePage;
    const char* body;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const ContactCase& c, std::ostream* out) { *out << c.what; }
};

// Some literals are split before a letter such as "a" or "e" because a hex escape takes in every
// hex digit that follows: "\xB1a" would be read as one oversized character. In the first case the
// "=" at the end of a NOTE line is a soft break that joins it to the next, and =85, the
// Windows-1252 ellipsis, becomes the UTF-8 bytes E2 80 A6.
const ContactCase kCases[] = {
    {"reads_outlook_21_quoted_printable_windows_1252",
     "BEGIN:VCARD\r\n"
     "VERSION:2.1\r\n"
     "N;CHARSET=Windows-1252:G\xF3mez;Jos\xE9\r\n"
     "FN;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Jos=E9 G=F3mez Pe=F1"
     "a\r\n"
     "TEL;WORK;FAX:+34 91 000 00 09\r\n"
     "TEL;WORK;VOICE:+34 91 555 12 34\r\n"
     "TEL;HOME;VOICE:+34 91 555 43 21\r\n"
     "TEL;CELL;VOICE:+34 600 11 22 33\r\n"
     "URL;WORK:http://empresa.example.es\r\n"
     "URL;HOME:http://jose.example.es\r\n"
     "EMAIL;PREF;INTERNET:jose.gomez@example.es\r\n"
     "NOTE;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Cliente desde 2019.=0D=0APide siempre "
     "=\r\n"
     "factura en papel=85\r\n"
     "END:VCARD\r\n",
     "Jos\xC3\xA9 G\xC3\xB3mez Pe\xC3\xB1"
     "a",
     "jose.gomez@example.es", "+34 600 11 22 33", "+34 91 555 12 34", "+34 91 555 43 21",
     "http://jose.example.es", "Cliente desde 2019.\r\nPide siempre factura en papel\xE2\x80\xA6"},
    {"reads_21_iso_8859_1_and_pager_is_not_a_telephone",
     "BEGIN:VCARD\nVERSION:2.1\n"
     "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:=C1ngel Ib=E1=F1"
     "ez\n"
     "TEL;PAGER;WORK:111\nTEL;WORK:222\nTEL;FAX;HOME:333\nTEL;HOME:444\n"
     "END:VCARD\n",
     "\xC3\x81ngel Ib\xC3\xA1\xC3\xB1"
     "ez",
     "", "", "222", "444", "", ""},
    {"reads_30_types_groups_folding_and_escapes",
     "BEGIN:VCARD\r\n"
     "VERSION:3.0\r\n"
     "FN:Mar\xC3\xAD"
     "a Jos\xC3\xA9 Fern\r\n"
     " \xC3\xA1ndez\r\n"
     "TEL;TYPE=WORK,FAX:910000000\r\n"
     "TEL;TYPE=CELL,VOICE:611223344\r\n"
     "TEL;TYPE=WORK;TYPE=VOICE:912223344\r\n"
     "TEL;type=HOME;type=pref:913334455\r\n"
     "item1.EMAIL;TYPE=INTERNET:mjose@example.es\r\n"
     "item1.X-ABLabel:Trabajo\r\n"
     "URL:http\\://mjose.example.es\r\n"
     "NOTE:L\xC3\xADnea uno\\nL\xC3\xADnea dos\\, con coma\\; y barra \\\\\r\n"
     "END:VCARD\r\n",
     "Mar\xC3\xAD"
     "a Jos\xC3\xA9 Fern\xC3\xA1ndez",
     "mjose@example.es", "611223344", "912223344", "913334455", "http://mjose.example.es",
     "L\xC3\xADnea uno\r\nL\xC3\xADnea dos, con coma; y barra \\"},
    {"reads_40_quoted_type_lists_and_tel_uris",
     "BEGIN:VCARD\r\n"
     "VERSION:4.0\r\n"
     "FN:Luc\xC3\xAD"
     "a Ortega\r\n"
     "TEL;TYPE=\"home,fax\";VALUE=uri:tel:+34-91-000-0000\r\n"
     "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+34-622-333-444\r\n"
     "TEL;VALUE=uri;TYPE=work:tel:+34-93-111-2222\r\n"
     "TEL;VALUE=uri;TYPE=home:tel:+34-93-333-4444\r\n"
     "EMAIL;TYPE=work:lucia@example.es\r\n"
     "URL:https://lucia.example.es\r\n"
     "URL;TYPE=home:https://casa.lucia.example.es\r\n"
     "END:VCARD\r\n",
     "Luc\xC3\xAD"
     "a Ortega",
     "lucia@example.es", "+34-622-333-444", "+34-93-111-2222", "+34-93-333-4444",
     "https://casa.lucia.example.es", ""},
    {"contact_with_only_fn_leaves_the_rest_empty",
     "BEGIN:VCARD\nVERSION:3.0\nFN:Solo Nombre\nEND:VCARD\n", "Solo Nombre", "", "", "", "", "",
     ""},
    {"without_fn_the_name_comes_from_n",
     "BEGIN:VCARD\nVERSION:3.0\nN:Ruiz;Carmen;;Dra.;\nEND:VCARD\n", "Dra. Carmen Ruiz", "", "", "",
     "", "", ""},
    {"unlabelled_text_is_utf8_when_valid_else_windows_1252",
     "BEGIN:VCARD\nVERSION:2.1\nFN:Nu\xF1"
     "ez\nNOTE:Caf\xC3\xA9\nEND:VCARD\n",
     "Nu\xC3\xB1"
     "ez",
     "", "", "", "", "", "Caf\xC3\xA9"},
    {"backslashes_in_21_stay_except_before_semicolons",
     "BEGIN:VCARD\nVERSION:2.1\nFN:Ana\nNOTE:C:\\new\\datos\\;fin\nEND:VCARD\n", "Ana", "", "", "",
     "", "", "C:\\new\\datos;fin"},
};

class ContactItem : public testing::TestWithParam<ContactCase> {};

TEST_P(ContactItem, reads_the_contact_fields) {
    const ContactCase& c = GetParam();
    const auto item = onlyItem("c.vcf", c.vcf);
    EXPECT_EQ(item.kind, ItemKind::Contact);
    // The name is FN, unfolded and converted to UTF-8. Without FN it is put together from N in
    // reading order, not in field order: "Ruiz;Carmen;;Dra.;" gives "Dra. Carmen Ruiz".
    EXPECT_EQ(item.fullName, c.fullName);
    // A contact has no subject of its own, so the full name serves as one.
    EXPECT_EQ(item.subject, c.fullName);
    EXPECT_EQ(item.email1Address, c.email);
    EXPECT_EQ(item.mobileTelephoneNumber, c.mobile);
    // Fax and pager lines stand ahead of the voice lines in several cards, so taking the first
    // WORK or HOME number would fail: in the second case 111 is a pager and 222 the business
    // number.
    EXPECT_EQ(item.businessTelephoneNumber, c.business);
    EXPECT_EQ(item.homeTelephoneNumber, c.home);
    // A URL marked HOME wins wherever it stands; the 4.0 case lists an unmarked one first. With no
    // HOME one, the unmarked URL is taken, as in the 3.0 case.
    EXPECT_EQ(item.personalHomePage, c.homePage);
    // An escaped \n in a 3.0 note becomes CRLF. In 2.1 a backslash is an ordinary character except
    // before a semicolon, so the path C:\new\datos keeps its own.
    EXPECT_EQ(item.body, c.body);
    // The size counts the card's bytes as stored, before any unfolding, decoding or charset
    // conversion.
    EXPECT_EQ(item.size, static_cast<double>(std::string(c.vcf).size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactItem, testing::ValuesIn(kCases),
                         directory_store_test::CaseName());

// The two cards mark the group differently, 4.0 with KIND and 3.0 with X-ADDRESSBOOKSERVER-KIND,
// and both must be recognised.
TEST(DistributionList, group_cards_are_distribution_lists_named_by_fn) {
    for (const char* card : {
             "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Equipo de obra\r\n"
             "MEMBER:urn:uuid:03a0e51f-d1aa-4385-8a53-e29025acd8af\r\nEND:VCARD\r\n",
             "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nN:Equipo de obra\r\n"
             "FN:Equipo de obra\r\nEND:VCARD\r\n",
         }) {
        const auto item = onlyItem("g.vcf", card);
        EXPECT_EQ(item.kind, ItemKind::DistributionList) << card;
        EXPECT_EQ(item.subject, "Equipo de obra");
        // Unlike a contact, a list gives its name as the subject alone.
        EXPECT_EQ(item.fullName, "");
    }
}

TEST(CardsInOneFile, each_card_is_an_item_in_file_order_with_its_own_size) {
    const std::string first = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Primero\r\nEND:VCARD\r\n";
    const std::string second =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Lista\r\nEND:VCARD\r\n";
    // Lower-case keywords and bare line feeds must be recognised as well, and the size must follow
    // the shorter line ends.
    const std::string third = "begin:vcard\nversion:3.0\nfn:Tercero\nend:vcard\n";
    testing_support::TempDir dir;
    // The byte order mark and the blank line between cards belong to no card. The first is 49
    // bytes long and must report 49, although 54 bytes come before the second.
    dir.write("s/Contactos/todos.vcf", "\xEF\xBB\xBF" + first + "\r\n" + second + third);
    const auto store = openDirectoryStore(dir.path() / "s");
    const auto& folder = store->root().folder(0);
    ASSERT_EQ(folder.itemCount(), 3u);
    EXPECT_EQ(folder.item(0).subject, "Primero");
    EXPECT_EQ(folder.item(0).size, static_cast<double>(first.size()));
    EXPECT_EQ(folder.item(1).kind, ItemKind::DistributionList);
    EXPECT_EQ(folder.item(1).size, static_cast<double>(second.size()));
    EXPECT_EQ(folder.item(2).fullName, "Tercero");
    EXPECT_EQ(folder.item(2).size, static_cast<double>(third.size()));
}

}  // namespace
